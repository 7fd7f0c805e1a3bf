/*
 * Reads the core panel's saved choices from the settings file into run settings, and reads and
 * writes the saved state of its template and element trees. Each public reader selects
 * kCorePanelSection first, and the ReadTitle and ReadOutput helpers rely on that section already
 * being set. CollectTemplates gathers the template texts and names of a chosen tree item from the
 * template library into a RunSelection.
 */
#include "core/workspace/core_panel.h"

#include "core/library/tree_order.h"
#include "core/records/element_records.h"
#include "core/settings/settings_encoding.h"
#include "core/textio/text_utils.h"

namespace proseloom {

namespace {

int ReadBox(SettingsFile& file, const char* name, const char* defaultText) {
    // The box is stored as text, read with its default text and converted by ReadIntegerText.
    return ReadIntegerText(file.ReadTextKey(name, defaultText));
}

// A word list kept in a button's tag: text, or a side file when the tag was saved as bytes.
std::string ReadWordList(SettingsFile& file, const std::string& button) {
    const std::string key = TagKey(button);
    std::string text = file.ReadTextKey(key, "");
    // The text form is preferred; only when it is empty are the bytes decoded, and a decoding
    // failure gives an empty list.
    if (!text.empty()) return text;
    return DecodeSettingsText(file.ReadBytesKey(key, "")).value_or(std::string());
}

TitleSettings ReadTitle(SettingsFile& f) {
    TitleSettings t;
    // Two radio buttons share one key: when the first-line one is off, the random-sentence source
    // is used.
    t.source = f.ReadBoolKey("单选框文章首行", true) ? TitleSource::FirstLine
                                                     : TitleSource::RandomSentence;
    t.minSentenceLength = ReadBox(f, "编辑框随机提取最少字数", "10");
    t.removeFromArticle = f.ReadBoolKey("选择框删除标题", false);
    t.stripSymbols = f.ReadBoolKey("选择框清除符号", false);
    t.randomLength = f.ReadBoolKey("选择框字数随机", false);
    t.lengthMin = ReadBox(f, "编辑框字数最少", "30");
    t.lengthMax = ReadBox(f, "编辑框字数最多", "50");
    t.checkLength = f.ReadBoolKey("选择框字数超出", true);
    t.lengthLimit = ReadBox(f, "编辑框字数", "200");
    // The key holds the skip choice, so cutting is the default.
    t.cutWhenLong = !f.ReadBoolKey("单选框跳过", false);
    t.clearTitle = f.ReadBoolKey("选择框清空原标题", false);
    t.insertWord = f.ReadBoolKey("选择框随机位置插入词", false);
    t.insertWords = ReadWordList(f, "按钮插入词组");
    t.insertIntoArticle = f.ReadBoolKey("选择框同时插入文章", false);
    t.avoidTags = f.ReadBoolKey("选择框避开标签", false);
    t.insertPattern = f.ReadTextKey("编辑框插入组合", "<b>?</b>");
    t.insertCountMin = ReadBox(f, "编辑框次数1", "2");
    t.insertCountMax = ReadBox(f, "编辑框次数2", "4");
    t.sideWords = f.ReadBoolKey("选择框左右插入词", false);
    t.eitherSide = f.ReadBoolKey("选择框或左或右", false);
    t.leftWords = ReadWordList(f, "按钮左边词组");
    t.rightWords = ReadWordList(f, "按钮右边词组");
    return t;
}

OutputMode ReadMode(SettingsFile& f) {
    // The first radio button read as true wins; when all are false the first choice is used,
    // matching the defaults.
    if (f.ReadBoolKey("单选框生成到目录", true)) return OutputMode::ToFolder;
    if (f.ReadBoolKey("单选框生成单文件", false)) return OutputMode::SingleFile;
    if (f.ReadBoolKey("单选框生成到递变站群", false)) return OutputMode::SiteGroup;
    return OutputMode::ToFolder;
}

DuplicateMode ReadDuplicates(SettingsFile& f) {
    if (f.ReadBoolKey("单选框跳过重复", true)) return DuplicateMode::Skip;
    if (f.ReadBoolKey("单选框重命名", false)) return DuplicateMode::Rename;
    // With neither key true, overwriting is chosen.
    return DuplicateMode::Overwrite;
}

TextEncoding ReadEncoding(SettingsFile& f) {
    if (f.ReadBoolKey("单选框GBK", true)) return TextEncoding::Gbk;
    if (f.ReadBoolKey("单选框UTF8", false)) return TextEncoding::Utf8;
    if (f.ReadBoolKey("单选框Unicode", false)) return TextEncoding::Utf16Le;
    return TextEncoding::Gbk;
}

OutputSettings ReadOutput(SettingsFile& f) {
    OutputSettings o;
    o.mode = ReadMode(f);
    // With the multi-folder box unchecked the folder count is 0 whatever the count box holds.
    o.folderCount = f.ReadBoolKey("选择框多目录", false) ? ReadBox(f, "编辑框目录数", "100") : 0;
    // Letters are used only when the numeric radio button is off.
    o.counterLetters = !f.ReadBoolKey("单选框递进数字", true);
    o.counterStart = ReadBox(f, "编辑框递进起始值", "1");
    o.duplicateMode = ReadDuplicates(f);
    o.encoding = ReadEncoding(f);
    o.path = f.ReadTextKey("编辑框保存路径", DefaultSavePath());
    o.extension = f.ReadTextKey("编辑框扩展名", "htm");
    return o;
}

}  // namespace

RunChoices ReadSavedChoices(SettingsFile& file) {
    // Must come before ReadTitle and ReadOutput, which read their keys without setting the
    // section.
    file.SetSection(kCorePanelSection);
    RunChoices choices;
    choices.settings.title = ReadTitle(file);
    choices.settings.output = ReadOutput(file);
    choices.options.crossElementSame = file.ReadBoolKey("跨元素调用相同", false);
    choices.options.stopOnExhaustion = file.ReadBoolKey("任一元素调完全局停止生成", false);
    // The key is read with its four leading spaces as they stand.
    choices.options.onlySleepingElements = file.ReadBoolKey("    仅限调完休眠元素", false);
    choices.count = ReadBox(file, "编辑框生成数", "100");
    return choices;
}

SavedSelection ReadSavedSelection(SettingsFile& file) {
    SavedSelection saved;
    // Each ReadSavedTreeView call sets the section itself.
    saved.templateItem = ReadSavedTreeView(file, LibraryKind::Template).selected;
    saved.checkedElements = ReadSavedTreeView(file, LibraryKind::Element).checked;
    return saved;
}

Status CollectTemplates(Workspace& data, const TreeItem& item, RunSelection& selection) {
    // Marked selected even when the item adds nothing, as for the root or a library that cannot be
    // selected.
    selection.templateSelected = true;
    if (item.kind == TreeItemKind::Root) return {};
    LibraryStore& store = data.Store(LibraryKind::Template);
    if (!store.SelectLibrary(item.libraryName)) return {};
    if (item.kind == TreeItemKind::Entry) {
        // An entry that cannot be read is skipped silently, unlike a record read for a whole
        // library.
        if (auto record = store.ReadTemplateRecord(item.recordNumber)) {
            selection.templates.push_back(record->content);
            selection.templateNames.push_back(record->name);
        }
        return {};
    }
    auto records = store.ListRecords();
    if (!records) return Status::Failure(store.LastErrorText());
    // Deleted records are skipped; templates and templateNames grow together, so their indexes
    // match.
    for (const RecordSummary& record : *records) {
        if (record.deleted) continue;
        auto full = store.ReadTemplateRecord(record.recordNumber);
        // A failed read returns the store's error text, and the templates appended before it stay
        // in the selection.
        if (!full) return Status::Failure(store.LastErrorText());
        selection.templates.push_back(full->content);
        selection.templateNames.push_back(full->name);
    }
    return {};
}

SavedTreeView ReadSavedTreeView(SettingsFile& file, LibraryKind kind) {
    file.SetSection(kCorePanelSection);
    const bool templates = kind == LibraryKind::Template;
    SavedTreeView view;
    // With nothing saved, item 1 is selected and group "1" expanded, and for elements also
    // checked; a template view leaves checked empty.
    view.selected = file.ReadIntKey(templates ? "模板选中项" : "元素选中项", 1);
    view.expanded = ParseIndexList(file.ReadTextKey(templates ? "模板展开组" : "元素展开组", "1"));
    if (!templates) view.checked = ParseIndexList(file.ReadTextKey("元素打勾组", "1"));
    return view;
}

bool WriteSavedTreeView(SettingsFile& file, LibraryKind kind, const SavedTreeView& view) {
    file.SetSection(kCorePanelSection);
    const bool templates = kind == LibraryKind::Template;
    // The && chain stops at the first failed write, so later keys stay unwritten and false is
    // returned.
    bool written =
        file.WriteNumberKey(templates ? "模板选中项" : "元素选中项", view.selected) &&
        file.WriteTextKey(templates ? "模板展开组" : "元素展开组", FormatIndexList(view.expanded));
    // Only the element tree stores its checked groups.
    if (written && !templates)
        written = file.WriteTextKey("元素打勾组", FormatIndexList(view.checked));
    return written;
}

}  // namespace proseloom
