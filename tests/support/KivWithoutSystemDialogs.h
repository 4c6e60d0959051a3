#pragma once

/*  Keeps the desktop's file dialog programs (zenity, kdialog) out of a test process's PATH, so a
    test that means the editor's own chooser gets it on every machine, a desktop's too. The route
    through those programs is tested with stand-ins that a test puts on PATH itself.

    Each PATH folder that holds one of them is replaced by a folder of links to everything else in
    it; the links go when the process ends. Call it first in main, before any thread starts. */
namespace KivWithoutSystemDialogs
{
    void hideFromPath();
}
