#pragma once
// The data folder the core panel tests start from.

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "core/library/library_store.h"
#include "core/records/initial_params.h"
#include "core/settings/data_folder.h"
#include "core/settings/settings_file.h"
#include "core/workspace/workspace.h"
#include "gui/corepanel/core_panel.h"
#include "gui/corepanel/library_tree_view.h"
#include "gui/support/recording_prompter.h"

namespace proseloom::panel_fixture {

constexpr LibraryKind T = LibraryKind::Template;
constexpr LibraryKind E = LibraryKind::Element;

// Template tree: 0 root, 1 模板库, 2 首页, 3 内页, 4 空库
// Element tree:  0 root, 1 元素库, 2 北京, 3 甲, 4 乙库, 5 城市, 6 怪 (type 9)
inline void MakeData(const std::string& folder) {
    Workspace data;
    QVERIFY(data.Open(folder));
    LibraryStore& templates = data.Store(T);
    QVERIFY(templates.SelectLibrary(kFirstTemplateLibrary));
    for (int r = templates.RecordCount(); r >= 1; --r) {
        QVERIFY(templates.GoToRecord(r));
        QVERIFY(templates.MarkDeleted());
    }
    templates.CloseAll();
    QVERIFY(templates.Open(TemplateStoreFolder(folder)));
    QVERIFY(templates.SelectLibrary(kFirstTemplateLibrary));
    QVERIFY(templates.AddTemplateRecord({"首页", "【北京】欢迎你"}));
    QVERIFY(templates.AddTemplateRecord({"内页", "内页文字"}));
    QVERIFY(templates.CreateLibrary("空库", kTemplateSchema));
    templates.SetOrder({std::string(kFirstTemplateLibrary), "空库"});
    QVERIFY(data.SaveOrder(T));
    LibraryStore& elements = data.Store(E);
    QVERIFY(elements.SelectLibrary(kFirstElementLibrary));
    QVERIFY(elements.AddElementRecord({"北京", "北京\r\n上海\r\n广州\r\n深圳\r\n杭州", 0,
                                       InitialElementParams(ElementType::Text)}));
    QVERIFY(elements.AddElementRecord({"甲", "", 2, InitialElementParams(ElementType::Numbering)}));
    QVERIFY(elements.CreateLibrary("乙库", kElementSchema));
    QVERIFY(elements.SelectLibrary("乙库"));
    QVERIFY(
        elements.AddElementRecord({"城市", "广州", 0, InitialElementParams(ElementType::Text)}));
    QVERIFY(elements.AddElementRecord({"怪", "原样", 9, "a┊?┊b"}));
    elements.SetOrder({std::string(kFirstElementLibrary), "乙库"});
    QVERIFY(data.SaveOrder(E));
}

// A fresh data folder made by MakeData, its settings file and a recording prompter in use, for
// one test function (make it in init(), drop it in cleanup()).
struct PanelData {
    QTemporaryDir dir;
    SettingsFile settings;
    RecordingPrompter prompter;
    ScopedPrompter use{prompter};
    Qt::KeyboardModifiers held = Qt::NoModifier;

    PanelData() {
        MakeData(Folder());
        settings.Open(SettingsFilePath(Folder()));
    }
    std::string Folder() const { return dir.path().toStdString(); }

    // A loaded panel that reads Ctrl and Alt from `held` and trashes inside the test folder.
    std::unique_ptr<CorePanel> MakePanel() {
        auto panel = std::make_unique<CorePanel>(settings, dir.path());
        panel->SetModifierSource([this] { return held; });
        panel->resize(900, 700);
        if (!panel->Load()) return nullptr;
        for (LibraryKind kind : {T, E})
            panel->Data().Store(kind).SetTrash(MakeFolderTrash(Folder() + "/回收站"));
        return panel;
    }

    // The recorded calls of one kind ("inform", "warn", "okcancel", "folder", ...), texts only.
    QStringList Texts(const char* kind) const {
        QStringList texts;
        for (const RecordingPrompter::Call& call : prompter.calls)
            if (call.kind == QLatin1StringView(kind)) texts << call.text;
        return texts;
    }
};

// A list of literal texts (the build refuses implicit conversions from char strings).
inline QStringList L(std::initializer_list<const char16_t*> items) {
    QStringList list;
    for (const char16_t* item : items) list << QString::fromUtf16(item);
    return list;
}

template <typename W>
W* Child(QObject& window, const char* name) {
    return window.findChild<W*>(QString::fromUtf8(name));
}

// Clicks a button, or ticks / clears a check box or radio, as a person does.
inline void Click(QWidget& window, const char* name) {
    auto* button = Child<QAbstractButton>(window, name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void Tick(QWidget& window, const char* name, bool on) {
    auto* box = Child<QAbstractButton>(window, name);
    QVERIFY2(box, name);
    if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY2(box->isChecked() == on, name);
}

// The texts of a library node's entries, in tree order.
inline QStringList Children(CorePanel& panel, LibraryKind kind, int libraryIndex) {
    QStringList names;
    QTreeWidgetItem* library = panel.Tree(kind)->ItemAt(libraryIndex);
    for (int i = 0; library && i < library->childCount(); ++i) names << library->child(i)->text(0);
    return names;
}

inline void Select(CorePanel& panel, LibraryKind kind, int index) {
    panel.Tree(kind)->setCurrentItem(panel.Tree(kind)->ItemAt(index));
}

}  // namespace proseloom::panel_fixture
