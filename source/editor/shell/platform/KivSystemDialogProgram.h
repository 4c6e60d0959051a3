#pragma once

#include "editor/shell/platform/KivChildProgram.h"
#include "editor/shell/platform/KivFileChooser.h"

#include <optional>
#include <string>
#include <utility>

/*  The desktop's own file dialog program, zenity or kdialog, as the desktop would pick it: kdialog
    in a KDE session (KDE_FULL_SESSION=true) or where there is no zenity, zenity otherwise.

    Found on PATH by its bytes, in absolute folders only: a relative entry names a different
    program depending on the host's working folder. How it is asked (arguments, environment, the
    folder it starts in) and how its answer is read (bytes, one absolute path) are here; running it
    is KivChildProgram's. Message thread. */
class KivSystemDialogProgram
{
public:
    enum class Kind { zenity, kdialog };

    /** The program this desktop uses, read from the environment now (PATH, KDE_FULL_SESSION). */
    static std::optional<KivSystemDialogProgram> find();

    /** Whether it can ask what `request` asks: one file or one folder. */
    static bool canAsk (const KivFileChooserRequest& request);

    Kind kind() const noexcept { return which; }
    const std::string& executable() const noexcept { return path; }

    /** How to start it for `request`, attached to the X window `parentWindow` (0: none): the
        start folder given as an absolute path, the window only in the program's own environment. */
    KivChildProgram::Launch launchFor (const KivFileChooserRequest& request, unsigned long parentWindow) const;

    /** The file in an answer: one absolute path and a line end, its bytes kept as they are (a name
        that is not UTF-8 is escaped, and refused where it is used). Nothing for an empty answer, a
        relative path or more than one line. */
    static std::optional<juce::File> answerIn (const std::string& output);

    /** Where the dialog opens, as bytes: the folder and the name proposed in it (empty for none). */
    using Start = std::pair<std::string, std::string>;

private:
    KivSystemDialogProgram (Kind k, std::string p) : which (k), path (std::move (p)) {}

    std::vector<std::string> zenityArguments (const KivFileChooserRequest&, const Start&) const;
    std::vector<std::string> kdialogArguments (const KivFileChooserRequest&, const Start&, unsigned long parentWindow) const;

    Kind which;
    std::string path;
};
