#include "editor/shell/KivFrontBoxKeys.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <tuple>

namespace
{
    const juce::Identifier boxInFrontProperty { "kivBoxInFrontKeepsItsKeys" };

    // The parts of one box that Tab visits, in JUCE's order (explicit order, parts kept on top,
    // then top to bottom and left to right), the box itself first.
    class Ring : public juce::ComponentTraverser
    {
    public:
        explicit Ring (juce::Component& boxToUse) : box (boxToUse) {}

        juce::Component* getDefaultComponent (juce::Component* parent) override
        {
            return juce::KeyboardFocusTraverser().getDefaultComponent (parent);
        }

        juce::Component* getNextComponent (juce::Component* current) override { return step (current, 1); }
        juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }

        // JUCE falls back on these when a step finds nothing: they are still the box's own.
        std::vector<juce::Component*> getAllComponents (juce::Component*) override { return parts(); }

    private:
        // An editable label is no stop: reached by Tab JUCE opens its editor, where Return and
        // Escape end the edit instead of answering the box (the tune of "Make chromatic"). The
        // editor's labels are edited by a click.
        static bool takesKeys (const juce::Component& c)
        {
            return c.getWantsKeyboardFocus() && c.isShowing() && c.isEnabled() && dynamic_cast<const juce::Label*> (&c) == nullptr;
        }

        std::vector<juce::Component*> parts() const
        {
            std::vector<juce::Component*> all;

            if (takesKeys (box))
                all.push_back (&box);

            // Down through every part, also into the parts that are focus containers of their own
            // (a combo box's label): the ring is the box's, not theirs.
            std::function<void (juce::Component&)> addInside = [&] (juce::Component& parent)
            {
                std::vector<juce::Component*> children (parent.getChildren().begin(), parent.getChildren().end());
                std::stable_sort (children.begin(), children.end(), [] (const juce::Component* a, const juce::Component* b)
                {
                    const auto order = [] (const juce::Component* c)
                    {
                        const auto explicitOrder = c->getExplicitFocusOrder();
                        return std::make_tuple (explicitOrder > 0 ? explicitOrder : std::numeric_limits<int>::max(),
                                                c->isAlwaysOnTop() ? 0 : 1, c->getY(), c->getX());
                    };

                    return order (a) < order (b);
                });

                for (auto* child : children)
                {
                    if (! child->isVisible() || ! child->isEnabled())
                        continue;

                    if (takesKeys (*child))
                        all.push_back (child);

                    addInside (*child);
                }
            };

            addInside (box);
            return all;
        }

        // The part after (or before) the one that has the focus, round to the first (or last);
        // the focus stays where it is when nothing else of the box takes keys. A focus inside a
        // part that is no stop of the ring (a label's editor) steps from that part.
        juce::Component* step (juce::Component* current, int direction) const
        {
            const auto all = parts();

            if (all.empty())
                return current;

            auto at = -1;

            for (int i = 0; i < (int) all.size(); ++i)
                if (all[(size_t) i] == current || all[(size_t) i]->isParentOf (current))
                    at = i;

            if (at < 0)
                return direction > 0 ? all.front() : all.back();

            const auto count = (int) all.size();
            return all[(size_t) ((at + direction + count) % count)];
        }

        juce::Component& box;
    };
}

void KivFrontBoxKeys::hold (juce::Component& box)
{
    box.getProperties().set (boxInFrontProperty, true);
    // JUCE's own traversers of parts inside it (a label's) stop at the box too.
    box.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
}

std::unique_ptr<juce::ComponentTraverser> KivFrontBoxKeys::ringOf (juce::Component& box)
{
    return std::make_unique<Ring> (box);
}

bool KivFrontBoxKeys::isHeldByABox()
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (c->getProperties().contains (boxInFrontProperty))
            return true;

    return false;
}
