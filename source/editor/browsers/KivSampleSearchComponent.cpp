/*
 * Runs the missing-samples panel. A one-second timer adds the panel to its parent while the
 * sampler reports missing paths and keeps its rows current while it is showing. Drops on a row and
 * folder searches both end in fixSamplePath, which repoints the mappings and posts an async update
 * that rebuilds the rows from the sampler's new missing list. A folder search asks for a
 * directory, then runs SearchJob on a one-thread pool; the job's repairs come back through
 * callAsync and are applied one by one. The destructor stops the timer, the pool and any pending
 * rebuild before the members they touch go.
 */
#include "editor/browsers/KivSampleSearchComponent.h"

#include "editor/browsers/KivSamplePathRepair.h"
#include "editor/shell/KivFonts.h"
#include "interfaces/IKivProcessor.h"
#include "model/KivConstants.h"
#include "model/KivFileNameText.h"
#include "model/KivSampler.h"
#include "model/KivWorkerHold.h"
#include "model/KivUniqueStrings.h"
#include "model/params/Params.h"
#include "model/samples/KivSampleFileCheck.h"

//==============================================================================
// The folder walk, on the panel's worker. The answer goes to the message thread through a safe
// pointer, so a panel closed meanwhile gets nothing.
class KivSampleSearchComponent::SearchJob : public juce::ThreadPoolJob
{
public:
    // The folder and the missing list are moved into the job, so the worker reads only its own
    // copies; the safe pointer is dereferenced only inside the callAsync lambda, on the message
    // thread.
    SearchJob (KivSampleSearchComponent& panel, juce::File f, juce::StringArray m)
        : juce::ThreadPoolJob ("missing sample search"), safePanel (&panel), folder (std::move (f)), missing (std::move (m))
    {
    }

    JobStatus runJob() override
    {
        KivWorkerHold<KivSampleSearchComponent>::at ([this] { return shouldExit(); });
        // The same exit test is handed to the walk, so stopping the pool can end a long walk
        // early.
        auto repairs = KivSampleFolderSearch::find (folder, missing, [this] { return shouldExit(); });

        // A job told to exit posts nothing, so repairs from a walk that was cut short or replaced
        // are never applied.
        if (! shouldExit())
        {
            juce::MessageManager::callAsync ([safe = safePanel, repairs = std::move (repairs)]
            {
                if (safe != nullptr)
                    safe->applyRepairs (repairs);
            });
        }

        return jobHasFinished;
    }

private:
    juce::Component::SafePointer<KivSampleSearchComponent> safePanel;
    const juce::File folder;
    const juce::StringArray missing;
};

//==============================================================================
KivSampleSearchComponent::KivSampleSearchComponent (KivSampler& s, IKivProcessor& p, Params& pa, juce::Component& pc)
    : sampler (s), processor (p), parent (pc), params (pa)
{
    closeButton.onClick = [this] { close(); };
    addAndMakeVisible (closeButton);

    searchButton.onClick = [this]
    {
        if (searchButton.getToggleState())
            findSamplesInDirectory();
    };
    addAndMakeVisible (searchButton);

    // The viewport does not own the list, which is a member; the destructor detaches it before the
    // member is destroyed.
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (16);

    for (auto id : { juce::ScrollBar::backgroundColourId, juce::ScrollBar::thumbColourId, juce::ScrollBar::trackColourId })
        viewport.getVerticalScrollBar().setColour (id, juce::Colour (0xff353535));

    addAndMakeVisible (viewport);
    startTimer (1000);
}

KivSampleSearchComponent::~KivSampleSearchComponent()
{
    // The order keeps late callbacks away from a panel being torn down: no more ticks, then the
    // search pool stopped, then no pending rebuild.
    stopTimer();
    searchPool.stop();
    cancelPendingUpdate();
    viewport.setViewedComponent (nullptr, false);
}

void KivSampleSearchComponent::close()
{
    // The flag is set before removal, so every later tick returns at once and the panel is not
    // re-added until something clears the flag.
    params.missingSamplesDismissed = true;
    parent.removeChildComponent (this);
}

void KivSampleSearchComponent::timerCallback()
{
    // While the flag is set, even newly missing samples do not bring the panel back.
    if (params.missingSamplesDismissed)
        return;

    const auto missing = sampler.getMissingSamples();

    // Three cases: there are missing paths and the panel is hidden, so it is filled, shown and
    // added to the parent; the panel is showing, so it is refreshed even with an empty list, which
    // then shows the placeholder; there is nothing missing and the panel is hidden, so nothing
    // happens.
    if (! missing.isEmpty() && ! isShowing())
    {
        setMissingSamples (missing);
        setVisible (true);
        parent.addAndMakeVisible (this);
        return;
    }

    if (isShowing())
        setMissingSamples (missing);
}

void KivSampleSearchComponent::setMissingSamples (const juce::StringArray& paths)
{
    // A kit may name hundreds of missing samples: each is shown once, found by its hash.
    KivUniqueStrings shown;

    for (const auto& path : paths)
        shown.add (path);

    const auto& unique = shown.get();

    // Children are removed before the owned rows are deleted, so the list never holds pointers to
    // deleted rows.
    list.removeAllChildren();
    list.rows.clear();
    // The list is at least as tall as the viewport; for example, 5 rows need 150 px, but a 400 px
    // viewport makes the list 400 px tall.
    list.setSize (viewport.getWidth(), juce::jmax (30 * unique.size(), viewport.getHeight()));

    for (int j = 0; j < unique.size(); ++j)
    {
        // Each row reports drops through the list's callback, which is this panel.
        auto* row = list.rows.add (new KivSampleSearchEntry (unique[j], list.callback));
        row->setBounds (0, 30 * j, list.getWidth(), 30);
        list.addAndMakeVisible (row);
    }

    list.repaint();
}

// The row that took a drop is still inside its drop callback here: its list is rebuilt later, on
// the next message, never under its feet.
void KivSampleSearchComponent::fixSamplePath (juce::String oldPath, juce::String newPath)
{
    // The kit cannot keep a path that is not UTF-8 (the parameter store drops it as its last
    // guard): the user is told which file and why, in the words of every refused sample, and the
    // mappings keep the missing path.
    if (const auto why = KivFileNameText::whyRefused (newPath); why.isNotEmpty())
    {
        processor.reportProblem (KivSampleFileCheck::refusedTitle,
                                 KivSampleFileCheck::describe (newPath, why) + " The missing sample was not replaced.");
        return;
    }

    // Each repair becomes its own undo step. Repeated triggers before the next message collapse
    // into one rebuild, so a batch of repairs from a search rebuilds the rows once.
    KivSamplePathRepair::repoint (sampler, params, oldPath, newPath);
    triggerAsyncUpdate();
}

void KivSampleSearchComponent::handleAsyncUpdate()
{
    setMissingSamples (sampler.getMissingSamples());
}

void KivSampleSearchComponent::findSamplesInDirectory()
{
    // The chooser opens at the current samples path setting.
    auto request = KivFileChooserRequest::directory (
        juce::File (processor.getProperty (KivConstants::SettingsKey::currentSamplesPath)), &parent);
    request.title = "Find samples in directory";

    // The chooser is held in a member, so it stays alive after this call returns; a new request
    // replaces the previous one.
    folderChooser = KivFileChoosers::create();
    juce::Component::SafePointer<KivSampleSearchComponent> safe (this);
    folderChooser->launch (request, [safe] (const juce::Array<juce::File>& chosen)
    {
        // Nothing is searched if the panel is gone, the dialog returned no file, or the chosen
        // file has an empty path.
        if (safe != nullptr && ! chosen.isEmpty() && chosen[0].getFullPathName().isNotEmpty())
            safe->searchFolder (chosen[0]);
    });
}

void KivSampleSearchComponent::searchFolder (const juce::File& folder)
{
    // A new search replaces one still running.
    searchPool.removeAllJobs (true, 30000);
    // The missing list is read now, on the message thread; the pool deletes the job when it
    // finishes.
    searchPool.addJob (new SearchJob (*this, folder, sampler.getMissingSamples()), true);
}

bool KivSampleSearchComponent::isSearching() const
{
    // True while a job is queued or running.
    return searchPool.getNumJobs() > 0;
}

void KivSampleSearchComponent::applyRepairs (const KivSampleFolderSearch::Repairs& repairs)
{
    // Each repair goes through the same check as a drop, so a found name that is not UTF-8 is
    // reported for that sample alone and the others still apply.
    for (const auto& [oldPath, newPath] : repairs)
        fixSamplePath (oldPath, newPath);
}

void KivSampleSearchComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff121212));

    g.setColour (juce::Colour (0xffbbbbbb));
    g.setFont (makeFont (18.0f, 0, KivEmbeddedFaces::blackName));
    g.drawFittedText ("Use drag & drop to replace missing samples and fix paths. ",
                      juce::Rectangle<int> (20, 30, getWidth(), 30), juce::Justification::centredLeft, 1, 1.0f);

    auto title = makeFont (30.0f, 0, KivEmbeddedFaces::blackName);
    title.setHorizontalScale (1.2f);
    g.setFont (title);
    g.drawFittedText ("Missing Samples", juce::Rectangle<int> (20, 0, getWidth(), 40),
                      juce::Justification::centredLeft, 1, 1.0f);
}

void KivSampleSearchComponent::resized()
{
    viewport.setBounds (20, 60, getWidth() - 40, getHeight() - 140);
    closeButton.setBounds (getWidth() - 32, 2, 30, 30);
    // The search button sits at a fixed x of 500, beside the subtitle painted at y 30.
    searchButton.setBounds (500, 26, 200, 26);
}
