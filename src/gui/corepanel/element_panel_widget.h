#pragma once

#include <QTabWidget>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/records/element_panel.h"

class QButtonGroup;
class QVBoxLayout;

namespace proseloom {

// The element settings panel `元素选择夹`: one page per element type. It reads its controls into
// an ElementPanelState, lets core do the work and writes the result back. Its controls are tagged
// to stay out of the settings file: they show the selected element only.
class ElementPanelWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit ElementPanelWidget(QWidget* parent = nullptr);

    // The controls as a core state (page = the page showing), and back.
    ElementPanelState State() const;
    void SetState(const ElementPanelState& state);

    // Shows the page of typeCode set from params. False when the code has no page: the panel
    // is then left as it was and disabled until an element with a page is filled in.
    bool FillPanel(const std::string& params, std::int64_t typeCode);
    // The parameter string of a page (the page showing by default).
    std::string ReadPanel() const;
    std::string ReadPanel(ElementType page) const;
    // The string to store on saving or creating an element, or why it cannot be stored.
    Result<std::string> ParamsForSave() const;
    // FillPanel, then a preview; says whether the stored string must become the canonical one.
    PanelSelection SelectElement(const std::string& params, std::int64_t typeCode);

    ElementType CurrentType() const;
    // Shows the page of type; when it was showing already, makes a new preview.
    void SelectElementType(ElementType type);
    // Emits previewChanged on the pages that have a preview.
    void ShowTypePreview();

    QWidget* Control(PanelControl id) const;

signals:
    // The caption line and one value of the page's element, for the element editor.
    void previewChanged(const QString& text);

private:
    void BuildPage(ElementType page);
    QWidget* BuildControl(const PanelControlInfo& info, QWidget* page);
    void AddRow(QVBoxLayout* layout, QWidget* page, std::string_view label,
                const std::vector<PanelControl>& controls);
    void ApplyRules();

    std::array<QWidget*, kPanelControlCount> m_controls{};
    std::map<int, QButtonGroup*> m_groups;
};

}  // namespace proseloom
