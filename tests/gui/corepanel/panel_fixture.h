#pragma once
// The data folder the core panel tests start from.

#include <QTest>
#include <string>

#include "core/library/library_store.h"
#include "core/records/initial_params.h"
#include "core/settings/data_folder.h"
#include "core/workspace/workspace.h"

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

}  // namespace proseloom::panel_fixture
