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

        struct Part
        {
            juce::Component* component;
            bool isStop;
        };

        // Every visible part in Tab's order, each before the parts inside it, the stops marked.
        std::vector<Part> walk() const
        {
            std::vector<Part> all { { &box, takesKeys (box) } };

            // Down through every part, also into the parts that are focus containers of their own
            // (a combo box's label, a group of controls): the ring is the box's, not theirs.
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

                    all.push_back ({ child, takesKeys (*child) });
                    addInside (*child);
                }
            };

            addInside (box);
            return all;
        }

        std::vector<juce::Component*> parts() const
        {
            std::vector<juce::Component*> stops;

            for (const auto& part : walk())
                if (part.isStop)
                    stops.push_back (part.component);

            return stops;
        }

        // The stop after (or before) the part that has the focus, round to the first (or last);
        // the focus stays where it is when nothing else of the box takes keys. A focus inside a
        // part that is no stop of the ring (a label's editor, a control inside a group) steps from
        // the innermost part around it, as from where that part lies in the order.
        juce::Component* step (juce::Component* current, int direction) const
        {
            const auto all = walk();
            const auto count = (int) all.size();
            auto at = -1;

            // The walk lists a part before the parts inside it: the last that holds the focus is
            // the innermost.
            for (int i = 0; i < count; ++i)
                if (all[(size_t) i].component == current || all[(size_t) i].component->isParentOf (current))
                    at = i;

            if (at < 0)
                at = direction > 0 ? count - 1 : 0;

            for (int n = 1; n <= count; ++n)
            {
                const auto& part = all[(size_t) (((at + direction * n) % count + count) % count)];

                if (part.isStop)
                    return part.component;
            }

            return current;
        }

        juce::Component& box;
    };

    // Whether a part between the focus and the box (the focused part included) is a keyboard-focus
    // container of its own.
    bool insideAContainerOfItsOwn (juce::Component& focused, juce::Component& box)
    {
        for (auto* c = &focused; c != nullptr && c != &box; c = c->getParentComponent())
            if (c->isKeyboardFocusContainer())
                return true;

        return false;
    }

    // JUCE moves the focus on Tab with the traverser of the focused part's nearest keyboard-focus
    // container, which is the box only when no part in between is one: inside a part that is a
    // container of its own (an editable label while its editor is open, a group of controls made
    // one), Tab would go round that part alone, or in JUCE's order. A Tab that no part on its way
    // up used comes to the box's key listeners before JUCE moves the focus: from inside such a
    // part the ring moves it here, round the whole box. Elsewhere JUCE asks the ring itself, and
    // the box's own keyPressed still sees the Tab first (a question keeps it).
    class TabRoundTheBox : public juce::KeyListener
    {
    public:
        bool keyPressed (const juce::KeyPress& key, juce::Component* box) override
        {
            auto* focused = juce::Component::getCurrentlyFocusedComponent();

            if (! key.isKeyCode (juce::KeyPress::tabKey) || box == nullptr || focused == nullptr
                || ! box->isParentOf (focused) || ! insideAContainerOfItsOwn (*focused, *box))
                return false;

            Ring ring (*box);
            auto* next = key.getModifiers().isShiftDown() ? ring.getPreviousComponent (focused) : ring.getNextComponent (focused);

            if (next != nullptr && next != focused)
                next->grabKeyboardFocus();

            return true;
        }
    };
}

void KivFrontBoxKeys::hold (juce::Component& box)
{
    box.getProperties().set (boxInFrontProperty, true);
    // JUCE's own traversers of parts inside it (a label's) stop at the box too.
    box.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    // One listener serves every box: it keeps nothing of its own.
    static TabRoundTheBox tabRoundTheBox;
    box.addKeyListener (&tabRoundTheBox);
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

juce::Component* KivFrontBoxKeys::boxInFront (const juce::Component& holder)
{
    const auto& children = holder.getChildren();

    for (auto i = children.size(); --i >= 0;)
        if (auto* child = children[i]; child->isShowing() && child->getProperties().contains (boxInFrontProperty))
            return child;

    return nullptr;
}
