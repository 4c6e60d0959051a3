#include "editor/shell/platform/KivSystemDialogProgram.h"

#include "model/KivFileNameBytes.h"

#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace
{
    bool isSet (int flags, int flag) { return (flags & flag) != 0; }

    bool isDirectory (const std::string& path)
    {
        struct stat info {};
        return ! path.empty() && ::stat (path.c_str(), &info) == 0 && S_ISDIR (info.st_mode);
    }

    bool isFile (const std::string& path)
    {
        struct stat info {};
        return ! path.empty() && ::stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode);
    }

    // An executable regular file named `name` in an absolute folder of PATH; empty when none.
    std::string onPath (const char* name)
    {
        const char* searchPath = std::getenv ("PATH");

        if (searchPath == nullptr)
            return {};

        const std::string folders (searchPath);

        for (size_t begin = 0; begin <= folders.size();)
        {
            auto end = folders.find (':', begin);

            if (end == std::string::npos)
                end = folders.size();

            const auto folder = folders.substr (begin, end - begin);
            begin = end + 1;

            if (folder.empty() || folder[0] != '/')
                continue;

            auto candidate = folder + (folder.back() == '/' ? "" : "/") + name;

            if (isFile (candidate) && ::access (candidate.c_str(), X_OK) == 0)
                return candidate;
        }

        return {};
    }

    std::string joined (const std::string& folder, const std::string& name)
    {
        if (name.empty())
            return folder;

        return folder + (folder.back() == '/' ? "" : "/") + name;
    }

    // Where the dialog opens, as bytes: the folder and the name proposed in it (empty for none).
    // The request's start folder when it is one, the folder of the start file when that folder
    // is there, the user's home otherwise (still with the proposed name for a save).
    KivSystemDialogProgram::Start startOf (const KivFileChooserRequest& request)
    {
        const auto start = KivFileNameBytes::toBytes (request.startFolder.getFullPathName());

        if (isDirectory (start))
            return { start, {} };

        const auto name = KivFileNameBytes::toBytes (request.startFolder.getFileName());
        const auto parent = KivFileNameBytes::toBytes (request.startFolder.getParentDirectory().getFullPathName());

        if (isDirectory (parent))
            return { parent, name };

        const char* home = std::getenv ("HOME");
        const std::string homeFolder = home != nullptr && home[0] == '/' ? home : "/";
        return { homeFolder, isSet (request.flags, juce::FileBrowserComponent::saveMode) ? name : std::string() };
    }

    bool asksForFolder (const KivFileChooserRequest& request)
    {
        // Like every desktop dialog program, one kind at a time: files take precedence.
        return isSet (request.flags, juce::FileBrowserComponent::canSelectDirectories)
               && ! isSet (request.flags, juce::FileBrowserComponent::canSelectFiles);
    }

    juce::StringArray patternsOf (const KivFileChooserRequest& request)
    {
        if (request.patterns.isEmpty() || request.patterns == "*" || request.patterns == "*.*")
            return {};

        juce::StringArray tokens;
        tokens.addTokens (request.patterns, ";,| ", "\"");
        tokens.removeEmptyStrings();
        return tokens;
    }
}

std::optional<KivSystemDialogProgram> KivSystemDialogProgram::find()
{
    const auto zenity = onPath ("zenity");
    const auto kdialog = onPath ("kdialog");
    const char* kdeSession = std::getenv ("KDE_FULL_SESSION");
    const auto inKde = kdeSession != nullptr && juce::String (kdeSession).equalsIgnoreCase ("true");

    if (! kdialog.empty() && (inKde || zenity.empty()))
        return KivSystemDialogProgram (Kind::kdialog, kdialog);

    if (! zenity.empty())
        return KivSystemDialogProgram (Kind::zenity, zenity);

    return std::nullopt;
}

bool KivSystemDialogProgram::canAsk (const KivFileChooserRequest& request)
{
    return ! isSet (request.flags, juce::FileBrowserComponent::canSelectMultipleItems);
}

KivChildProgram::Launch KivSystemDialogProgram::launchFor (const KivFileChooserRequest& request, unsigned long parentWindow) const
{
    KivChildProgram::Launch launch;
    launch.executable = path;
    const auto start = startOf (request);
    launch.arguments = which == Kind::zenity ? zenityArguments (request, start) : kdialogArguments (request, start, parentWindow);
    launch.folder = start.first;

    // The host's environment as it is, but for the window the dialog belongs to: the host's own
    // WINDOWID (a terminal's) names no window of this editor.
    for (auto** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        if (std::strncmp (*entry, "WINDOWID=", 9) != 0)
            launch.environment.emplace_back (*entry);

    if (parentWindow != 0)
        launch.environment.push_back ("WINDOWID=" + std::to_string (parentWindow));

    return launch;
}

std::vector<std::string> KivSystemDialogProgram::zenityArguments (const KivFileChooserRequest& request, const Start& start) const
{
    std::vector<std::string> arguments { "--file-selection" };
    const auto isSave = isSet (request.flags, juce::FileBrowserComponent::saveMode);

    if (isSave && isSet (request.flags, juce::FileBrowserComponent::warnAboutOverwriting))
        arguments.push_back ("--confirm-overwrite");

    if (request.title.isNotEmpty())
        arguments.push_back ("--title=" + request.title.toStdString());

    if (isSave)
        arguments.push_back ("--save");

    if (asksForFolder (request))
        arguments.push_back ("--directory");

    if (const auto patterns = patternsOf (request); ! patterns.isEmpty())
        arguments.push_back ("--file-filter=" + patterns.joinIntoString (" ").toStdString());

    // zenity opens the folder of an absolute --filename, and a folder given with its trailing
    // slash is opened rather than proposed as a name: no working folder is needed for it.
    const auto& [folder, name] = start;
    const auto opened = ! name.empty() ? joined (folder, name) : folder.back() == '/' ? folder : folder + "/";
    arguments.push_back ("--filename=" + opened);
    return arguments;
}

std::vector<std::string> KivSystemDialogProgram::kdialogArguments (const KivFileChooserRequest& request, const Start& start,
                                                                   unsigned long parentWindow) const
{
    std::vector<std::string> arguments;

    if (request.title.isNotEmpty())
        arguments.push_back ("--title=" + request.title.toStdString());

    if (parentWindow != 0)
    {
        arguments.push_back ("--attach");
        arguments.push_back (std::to_string (parentWindow));
    }

    const auto folderOnly = asksForFolder (request);

    if (isSet (request.flags, juce::FileBrowserComponent::saveMode))
        arguments.push_back ("--getsavefilename");
    else if (folderOnly)
        arguments.push_back ("--getexistingdirectory");
    else
        arguments.push_back ("--getopenfilename");

    const auto& [folder, name] = start;
    arguments.push_back (joined (folder, name));

    if (const auto patterns = patternsOf (request); ! patterns.isEmpty() && ! folderOnly)
        arguments.push_back ("(" + patterns.joinIntoString (" ").toStdString() + ")");

    return arguments;
}

std::optional<juce::File> KivSystemDialogProgram::answerIn (const std::string& output)
{
    auto answer = output;

    if (! answer.empty() && answer.back() == '\n')
        answer.pop_back();

    // The bytes as they are: a name may end in a space or hold one anywhere.
    if (answer.empty() || answer[0] != '/' || answer.find ('\n') != std::string::npos
        || answer.find ('\0') != std::string::npos)
        return std::nullopt;

    return juce::File (KivFileNameBytes::fromBytes (answer.data(), answer.size()));
}
