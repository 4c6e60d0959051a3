#include "editor/browsers/KivReadOnlyFieldKeys.h"

#include <algorithm>

bool KivReadOnlyFieldKeys::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    const auto* field = dynamic_cast<juce::TextEditor*> (origin);

    if (field == nullptr || ! field->isReadOnly())
        return false;

    const auto modifiers = key.getModifiers();

    if (modifiers.isCommandDown() || modifiers.isCtrlDown() || modifiers.isAltDown() || key.isKeyCode (juce::KeyPress::tabKey))
        return false;

    // What a writable field takes: text, and the keys that edit it or move its caret. Any other
    // key (F1, say) passes on as it would from a writable field.
    using K = juce::KeyPress;
    const int editing[] = { K::returnKey, K::escapeKey, K::backspaceKey, K::deleteKey, K::leftKey, K::rightKey,
                            K::upKey, K::downKey, K::homeKey, K::endKey, K::pageUpKey, K::pageDownKey };

    return key.getTextCharacter() >= ' '
        || std::any_of (std::begin (editing), std::end (editing), [&] (int code) { return key.isKeyCode (code); });
}
