/*
 * Builds a page's editor preview by parsing and normalising the panel's text into a new element,
 * then generating one value from it.
 */
#include "core/engine/type_preview.h"

#include "core/engine/composition.h"
#include "core/engine/generated_values.h"

namespace proseloom {

std::optional<std::string> TypePreview(const ElementPanelState& state, ElementType page,
                                       RandomGenerator& rng) {
    if (page == ElementType::Text) return std::nullopt;
    LoadedElement element;
    element.type = page;
    element.params = ParseElementParams(ReadPanel(state, page), page);
    NormaliseElementParams(element.params, page);
    // The element is built anew on each call, so only rng carries over from one preview to the
    // next.
    const std::string value = GenerateValue(element, rng);
    return "=== <" + std::string(ElementTypeCaption(page)) +
           ">元素类型调用预览 === 点击按钮更新预览 ===\r\n\r\n" + value;
}

}  // namespace proseloom
