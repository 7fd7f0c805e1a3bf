// 建套 and 列表 of the template toolbar.
#include <QCursor>
#include <QMenu>

#include "core/editing/template_elements.h"
#include "gui/common/prompter.h"
#include "gui/corepanel/core_panel.h"
#include "gui/corepanel/element_panel_widget.h"
#include "gui/corepanel/library_tree_view.h"
#include "gui/corepanel/panel_text.h"
#include "gui/editors/content_editor.h"

namespace proseloom {

using namespace panel_text;

namespace {

// A submenu never holds more than this many elements: larger libraries are split in ranges.
constexpr int kMenuChunk = 500;

}  // namespace

void CorePanel::CreateElementsFromTemplate() {
    QTreeWidgetItem* shown = m_templates.tree->currentItem();
    if (!shown || LibraryTreeView::NodeKind(shown) != TreeItemKind::Entry) return;
    QTreeWidgetItem* element = m_elements.tree->currentItem();
    QTreeWidgetItem* libraryNode =
        element && LibraryTreeView::NodeKind(element) != TreeItemKind::Root ? LibraryNodeOf(element)
                                                                            : nullptr;
    if (!libraryNode) {
        CurrentPrompter().Warn(this, QStringLiteral("建套"),
                               QStringLiteral("请选定要创建模板中【】词条到的元素库！"));
        return;
    }
    const bool ctrl = m_modifiers() & Qt::ControlModifier;
    const bool elementShown =
        LibraryTreeView::NodeKind(element) == TreeItemKind::Entry && !m_elements.pagelessElement;
    const ElementType type = elementShown ? m_panel->CurrentType() : ElementType::Text;
    ElementRecord fields;
    fields.type = static_cast<int>(type);
    fields.params = m_panel->ReadPanel(type);
    if (ctrl && type == ElementType::Text && elementShown && !m_elements.hiddenContent)
        fields.content = m_elements.editor->GetText();
    const std::string library = LibraryTreeView::LibraryName(libraryNode).toStdString();
    auto made =
        proseloom::CreateElementsFromTemplate(m_data.Store(LibraryKind::Element), library,
                                              m_templates.editor->GetText(), fields, m_index);
    if (!made) {
        CurrentPrompter().Warn(this, QStringLiteral("建套"), Q(made.Message()));
        return;
    }
    for (const CreatedElement& created : made->created) {
        TreeItem item{TreeItemKind::Entry, library, created.name, created.recordNumber,
                      fields.type};
        libraryNode->addChild(m_elements.tree->MakeNode(item, false));
    }
    if (!made->created.empty()) {
        IndexChanged();
        libraryNode->setExpanded(true);
    }
    CurrentPrompter().Inform(this, QStringLiteral("建套"), Q(TemplateElementsMessage(*made)));
}

QMenu* CorePanel::BuildElementListMenu() {
    if (m_listMenu) m_listMenu->deleteLater();
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("动态菜单列表"));
    // Submenus are filled when opened: 100,000 elements would otherwise take seconds to show.
    auto fill = [this](QMenu* menu, std::string library, int first, int last) {
        connect(menu, &QMenu::aboutToShow, menu, [this, menu, library, first, last] {
            if (!menu->isEmpty()) return;
            const ElementIndexEntry* entry = m_index.FindLibrary(library);
            if (!entry) return;
            const int end = std::min<int>(last, static_cast<int>(entry->elementNames.size()));
            for (int i = first; i < end; ++i) {
                const std::string reference = "【" + entry->elementNames[i] + "】";
                QAction* action = menu->addAction(Q(entry->elementNames[i]));
                connect(action, &QAction::triggered, this,
                        [this, reference] { m_templates.editor->InsertText(reference); });
            }
        });
    };
    for (const ElementIndexEntry& entry : m_index.Entries()) {
        if (entry.excluded) continue;
        QMenu* sub = m_listMenu->addMenu(Q(entry.libraryName));
        const int count = static_cast<int>(entry.elementNames.size());
        if (count <= kMenuChunk) {
            fill(sub, entry.libraryName, 0, count);
            continue;
        }
        for (int first = 0; first < count; first += kMenuChunk) {
            const int last = std::min(first + kMenuChunk, count);
            fill(sub->addMenu(QStringLiteral("%1 - %2").arg(first + 1).arg(last)),
                 entry.libraryName, first, last);
        }
    }
    return m_listMenu;
}

}  // namespace proseloom
