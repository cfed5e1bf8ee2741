#include "app/ringfall/BadgeFit.hpp"

#include <algorithm>

namespace {

// A digit of the bold face is about this wide, in font sizes; the badge keeps a margin.
constexpr float kDigitWidth = 0.7f;
constexpr float kMargin = 16;

}  // namespace

void BadgeFit::Update() {
    if (!m_text || !m_badge) return;
    const float digits = static_cast<float>(std::max<size_t>(1, m_text->text.size()));
    const float wanted = digits * kDigitWidth * m_fontSize + kMargin;
    const float width = std::clamp(wanted, m_height, m_maxWidth);
    m_badge->size.x = width;
    if (auto* label = m_text->GetComponent<platform::RectTransform>()) label->size.x = width;
    m_text->fontSize = std::min(m_fontSize, (width - kMargin) / (digits * kDigitWidth));
}
