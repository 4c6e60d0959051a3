#include "editor/shell/platform/KivFileChooser.h"

#include "editor/shell/platform/KivInEditorFileDialog.h"
#include "editor/shell/platform/KivSystemFileDialog.h"
#include "model/KivFileNameBytes.h"

namespace
{
    // Set on the editor's content (markAsDialogHolder).
    const juce::Identifier dialogHolderProperty { "kivDialogHolder" };

    // The system's dialog answers in bytes, which JUCE keeps as they are in the path's String; a
    // name that is not UTF-8 is escaped here as every listed name is (KivFileNameBytes), so that
    // it is refused where it is used rather than walked as malformed text.
    juce::Array<juce::File> withoutEmpty (juce::Array<juce::File> files)
    {
        files.removeIf ([] (const juce::File& f) { return f == juce::File(); });

        for (auto& file : files)
            file = juce::File (KivFileNameBytes::normalised (file.getFullPathName()));

        return files;
    }

    juce::Array<juce::File> withRequiredExtension (juce::Array<juce::File> files, const KivFileChooserRequest& request)
    {
        if (request.requiredExtension.isNotEmpty())
            for (auto& file : files)
                file = KivFileChoosers::withExtension (file, request.requiredExtension);

        return files;
    }

    // A save whose extension the product appends never goes to the system's dialog (zenity,
    // kdialog): that dialog asks before overwriting the name as typed ("Kit") and knows nothing of
    // the file really written ("Kit.kivbeat"), which it would let the save replace unasked. A
    // question of our own after it closed would come once the dialog is gone, so that "Cancel"
    // could not go back to it for another name. The editor's own dialog asks about the right file.
    bool mayUseSystemDialog (const KivFileChooserRequest& request)
    {
        const auto appendsExtension = (request.flags & juce::FileBrowserComponent::saveMode) != 0
                                      && request.requiredExtension.isNotEmpty();
        return request.nativeDialog && ! (appendsExtension && request.parent != nullptr);
    }

    // The desktop's own dialog (zenity, kdialog) where the request asks for it and the machine has
    // one, as a program of our own: JUCE's route to it changes the host's working folder and
    // environment, and blocks, signals and leaves zombies behind. Otherwise, or when that program
    // fails, JUCE's own dialog: with a parent in the editor's content that holds the parent (never
    // inside a panel, where the panels above it would cover it), without one a window of its own.
    class JuceFileChooser : public IKivFileChooser
    {
    public:
        void launch (const KivFileChooserRequest& request, Answer answer) override
        {
            // A new request replaces the one shown: its dialog goes, its answer never comes.
            systemDialog.reset();
            dialog.reset();
            chooser.reset();

            // A save that appends its extension is asked from inside the editor: only there can
            // the question before overwriting be asked about the file that will be written.
            jassert (request.parent != nullptr || (request.flags & juce::FileBrowserComponent::saveMode) == 0
                     || request.requiredExtension.isEmpty());

            if (mayUseSystemDialog (request))
            {
                if (auto program = KivSystemFileDialog::programFor (request))
                {
                    systemDialog = std::make_unique<KivSystemFileDialog> (*program, request,
                        [request, answer] (const juce::Array<juce::File>& files)
                        {
                            answer (withRequiredExtension (withoutEmpty (files), request));
                        },
                        // It stays until the next request or the end of this chooser: this runs
                        // inside its last call.
                        [this, request, answer] { showOwnDialog (request, answer); });

                    if (systemDialog->start())
                        return;

                    systemDialog.reset();
                }
            }

            showOwnDialog (request, answer);
        }

    private:
        void showOwnDialog (const KivFileChooserRequest& request, Answer answer)
        {
            if (request.parent != nullptr)
            {
                dialog = std::make_unique<KivInEditorFileDialog> (request, *KivFileChoosers::dialogParentFor (*request.parent));
                dialog->launch ([this, request, answer] (const juce::Array<juce::File>& files)
                {
                    dialog.reset();
                    answer (withRequiredExtension (withoutEmpty (files), request));
                });
                return;
            }

            // Never JUCE's native route (see above).
            chooser = std::make_unique<juce::FileChooser> (request.title, request.startFolder, request.patterns,
                                                           false, false, request.parent);
            chooser->launchAsync (request.flags, [request, answer] (const juce::FileChooser& finished)
            {
                answer (withRequiredExtension (withoutEmpty (finished.getResults()), request));
            });
        }

        std::unique_ptr<KivSystemFileDialog> systemDialog;
        std::unique_ptr<juce::FileChooser> chooser;
        std::unique_ptr<KivInEditorFileDialog> dialog;
    };

    // Answers from the installed test answerer, one message later, as a dialog would.
    class AnsweringFileChooser : public IKivFileChooser
    {
    public:
        explicit AnsweringFileChooser (KivFileChoosers::Answerer a) : answerer (std::move (a)) {}

        void launch (const KivFileChooserRequest& request, Answer answer) override
        {
            const auto generation = ++launches;
            std::weak_ptr<int> alive = token;

            juce::MessageManager::callAsync ([this, alive, generation, request, answer]
            {
                if (alive.expired() || generation != launches)
                    return;

                answer (withRequiredExtension (answerer (request), request));
            });
        }

    private:
        KivFileChoosers::Answerer answerer;
        std::shared_ptr<int> token = std::make_shared<int> (0);
        int launches = 0;
    };
}

KivFileChooserRequest KivFileChooserRequest::directory (const juce::File& folder, juce::Component* parent)
{
    KivFileChooserRequest request;
    request.parent = parent;
    request.title = "Please choose directory";
    request.startFolder = folder;
    request.flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    return request;
}

std::unique_ptr<IKivFileChooser> KivFileChoosers::create()
{
    if (auto& answerer = KivTestHook<KivFileChoosers, Answerer>::installed())
        return std::make_unique<AnsweringFileChooser> (answerer);

    return std::make_unique<JuceFileChooser>();
}

void KivFileChoosers::markAsDialogHolder (juce::Component& content)
{
    content.getProperties().set (dialogHolderProperty, true);
}

juce::Component* KivFileChoosers::dialogParentFor (juce::Component& owner)
{
    for (auto* c = &owner; c != nullptr; c = c->getParentComponent())
        if (c->getProperties().contains (dialogHolderProperty))
            return c;

    return owner.getTopLevelComponent();
}

juce::File KivFileChoosers::withExtension (const juce::File& file, const juce::String& extension)
{
    if (file == juce::File() || extension.isEmpty() || file.getFileName().endsWithIgnoreCase (extension))
        return file;

    return file.getSiblingFile (file.getFileName() + extension);
}
