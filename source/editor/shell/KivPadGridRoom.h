#pragma once

#include "editor/shell/KivRoom.h"

class ViewState;

/** The room of the pad grid, with the room of the pad editor inside it (the grid owns the pad
    editor, which opens over the grid). It keeps the current pad and whether the pad editor shows,
    in the sampler's view state, so the "E" key and reopening the editor work before the grid is
    built. The grid that takes this room offers the same operations. */
class KivPadGridRoom : public KivRoom
{
public:
    explicit KivPadGridRoom (ViewState& viewState);

    void padSelected (int pad);
    void showPadEditor (int pad);
    void togglePadEditor (int pad);
    int getCurrentPad() const;
    bool isPadEditorShown() const;

    void resized() override;

    KivRoom padEditor { "pad editor" };

private:
    ViewState& viewState;
};
