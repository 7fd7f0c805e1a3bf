/*
 * Checks the Workspace over a data folder: the first open creates one template library and one
 * element library and saves their order, and OpenWith shares a settings file the program already
 * holds. SelectExisting reports a missing library by name. SavedTreeState captures the saved
 * positions and restores them after libraries are added and renamed. The fixture opens a fresh
 * temp folder per test, and Saved reads core-panel keys back as text.
 */
#include <gtest/gtest.h>

#include "core/settings/data_folder.h"
#include "core/workspace/tree_state.h"
#include "core/workspace/workspace.h"
#include "temp_folder.h"

namespace proseloom {
namespace {

class WorkspaceTest : public ::testing::Test {
protected:
    // Opening the empty temp folder is what creates the first libraries the first test looks for.
    void SetUp() override { ASSERT_TRUE(m_data.Open(m_temp.Path().string())); }
    std::string Saved(const char* key) {
        // The section is set on every read, since a test may leave the shared settings on another
        // section.
        m_data.Settings().SetSection(kCorePanelSection);
        return m_data.Settings().ReadTextKey(key, "<none>");
    }

    testing::TempFolder m_temp;
    Workspace m_data;
};

TEST_F(WorkspaceTest, FirstOpenMakesAndOrdersTheFirstLibraries) {
    EXPECT_TRUE(m_data.Store(LibraryKind::Template).LibraryExists(kFirstTemplateLibrary));
    EXPECT_TRUE(m_data.Store(LibraryKind::Element).LibraryExists(kFirstElementLibrary));
    EXPECT_EQ(Saved("模板顺序组"), kFirstTemplateLibrary);
    EXPECT_EQ(Saved("元素顺序组"), kFirstElementLibrary);
}

// A program that holds the settings file open shares it: what the workspace writes is in the
// program's object, and a later save of the program keeps it.
TEST(WorkspaceOpenWithTest, SharesTheProgramsSettingsFile) {
    testing::TempFolder temp;
    SettingsFile settings;
    ASSERT_TRUE(settings.Open(SettingsFilePath(temp.Path().string())));
    Workspace data;
    ASSERT_TRUE(data.OpenWith(settings, temp.Path().string()));
    // The workspace keeps the very object passed in (same address), so the program's later save
    // includes what the workspace wrote.
    EXPECT_EQ(&data.Settings(), &settings);
    settings.SetSection(kCorePanelSection);
    EXPECT_EQ(settings.ReadTextKey("元素顺序组"), kFirstElementLibrary);
}

TEST_F(WorkspaceTest, SelectExistingNamesTheMissingLibrary) {
    struct Case {
        LibraryKind kind;
        std::string name;
        std::string message;
    };
    // An empty name fails with the message ending right after the colon; each existing first
    // library gives Ok with an empty message.
    const Case cases[] = {
        {LibraryKind::Template, "", "找不到模板库："},
        {LibraryKind::Element, "无此库", "找不到元素库：无此库"},
        {LibraryKind::Element, std::string(kFirstElementLibrary), ""},
        {LibraryKind::Template, std::string(kFirstTemplateLibrary), ""},
    };
    for (const Case& c : cases) {
        Status selected = m_data.SelectExisting(c.kind, c.name);
        EXPECT_EQ(selected.Ok(), c.message.empty()) << c.name;
        EXPECT_EQ(selected.Message(), c.message) << c.name;
    }
}

// Saved positions stay on their libraries when one is added before them and one is renamed.
TEST_F(WorkspaceTest, SavedPositionsFollowTheLibraries) {
    LibraryStore& store = m_data.Store(LibraryKind::Element);
    ASSERT_TRUE(store.CreateLibrary("甲", kElementSchema));
    // In this order the first library is at position 1 and 甲 at 2, which the keys "1,2" and "2"
    // below refer to.
    store.SetOrder({std::string(kFirstElementLibrary), "甲"});
    ASSERT_TRUE(m_data.SaveOrder(LibraryKind::Element).Ok());
    m_data.Settings().SetSection(kCorePanelSection);
    ASSERT_TRUE(m_data.Settings().WriteTextKey("元素打勾组", "1,2"));
    ASSERT_TRUE(m_data.Settings().WriteTextKey("元素选中项", "2"));

    // Capture notes which libraries the saved positions point at, before the order changes.
    SavedTreeState state;
    state.Capture(m_data);
    ASSERT_TRUE(store.CreateLibrary("乙", kElementSchema));
    ASSERT_TRUE(store.RenameLibrary("甲", "丙"));
    // NoteRename tells the workspace that 甲 is now 丙, so a position captured on 甲 can be matched
    // to 丙.
    m_data.NoteRename(LibraryKind::Element, "甲", "丙");
    store.SetOrder({"乙", std::string(kFirstElementLibrary), "丙"});
    ASSERT_TRUE(m_data.SaveOrder(LibraryKind::Element).Ok());
    // Trace: 乙 is added first, so the old positions 1 and 2 (first library, 丙) become 2 and 3,
    // giving "2,3" and "3".
    state.Restore(m_data);

    EXPECT_EQ(Saved("元素打勾组"), "2,3");
    EXPECT_EQ(Saved("元素选中项"), "3");
    EXPECT_EQ(Saved("模板选中项"), "<none>");  // unchanged keys are not written
}

}  // namespace
}  // namespace proseloom
