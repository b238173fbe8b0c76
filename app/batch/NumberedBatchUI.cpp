/*
 * Turns the panel's fields into a numbered batch run and puts the objects back afterwards.
 * startRequested checks the fields, remembers the image objects with their present files, hands
 * the settings to the input thread and starts it and the worker. The panel passes itself as the
 * listener, and the progress callbacks reach its widgets through post rather than directly. Both
 * ways a run can end lead to finish, which resets the progress control and sets the remembered
 * files again.
 */
#include "app/batch/NumberedBatchUI.h"
#include "app/batch/NumberedBatchProcessing.h"
#include "app/batch/BatchOutputFormats.h"
#include "app/batch/BatchRendering.h"
#include "app/batch/BatchPanelParts.h"
#include "app/batch/RegexRenamingWidget.h"
#include "document/Object2D.h"
#include "document/ObjectVisitors.h"
#include "document/Project.h"
#include "document/DocumentState.h"
#include "document/Variation.h"
#include "graph/RenderSuspendGuard.h"
#include "model/sources/SourceFilter.h"
#include "model/PropertyChangeContext.h"
#include "core/AppProperties.h"
#include <climits>

namespace quill
{
    NumberedBatchUI::NumberedBatchUI()
    {
        title.setText (TRANS ("Batch processing -> Numbered files"), juce::dontSendNotification);
        title.setFont (juce::Font (15.0f, juce::Font::bold));
        sourceLabel.setText (TRANS ("Source Folder:"), juce::dontSendNotification);
        targetLabel.setText (TRANS ("Target Folder:"), juce::dontSendNotification);
        outputLabel.setText (TRANS ("Output File:"), juce::dontSendNotification);
        formatLabel.setText (TRANS ("Output File format:"), juce::dontSendNotification);
        startLabel.setText (TRANS ("Starting Frame:"), juce::dontSendNotification);
        endLabel.setText (TRANS ("Ending Frame:"), juce::dontSendNotification);
        lengthLabel.setText (TRANS ("Numbering Length:"), juce::dontSendNotification);
        logLabel.setText (TRANS ("Processing Log:"), juce::dontSendNotification);

        for (auto* c : std::initializer_list<juce::Component*> { &title, &sourceLabel, &sourceEditor, &sourceBrowse, &targetLabel, &targetEditor,
                                                                 &targetBrowse, &outputLabel, &outputEditor, &formatLabel, &formatCombo,
                                                                 &startLabel, &startEditor, &endLabel, &endEditor, &lengthLabel, &lengthEditor,
                                                                 &progressControl, &logLabel, &log })
            addAndMakeVisible (c);

        progressControl.addListener (this);
        sourceBrowse.addListener (this);
        targetBrowse.addListener (this);
        BatchOutputFormats::fillCombo (formatCombo);

        sourceEditor.setText (AppSettings::getString ("batchprocessing.sourcefolder"), false);
        targetEditor.setText (AppSettings::getString ("batchprocessing.targetfolder"), false);
        outputEditor.setText (AppSettings::getString ("batchprocessing.numberedoutputfile", "{PROJECT}"), false);
    }

    NumberedBatchUI::~NumberedBatchUI()
    {
        sourceBrowse.removeListener (this);
        targetBrowse.removeListener (this);
    }

    void NumberedBatchUI::buttonClicked (juce::Button* button)
    {
        if (button == &sourceBrowse)
            BatchPanelParts::browseForFolder (TRANS ("Browse for Folder"), sourceEditor, "batchprocessing.sourcefolder");
        else
            BatchPanelParts::browseForFolder (TRANS ("Browse for Folder"), targetEditor, "batchprocessing.targetfolder");
    }

    void NumberedBatchUI::startRequested (BatchProgressControlWidget*, bool& started)
    {
        // started stays false through each early return below and turns true only once both
        // threads have been started.
        started = false;
        const auto sourceText = sourceEditor.getText(), targetText = targetEditor.getText(), outputText = outputEditor.getText();

        // The reasons add up so that one message can list them all. A folder is tested for
        // validity only when its field has text, so an empty source field gives one line and not
        // two.
        juce::String reasons;
        if (sourceText.isEmpty())                    reasons << TRANS ("Source folder is not specified.") << "\n";
        if (targetText.isEmpty())                    reasons << TRANS ("Target folder is not specified.") << "\n";
        if (outputText.isEmpty())                    reasons << TRANS ("Output file is not specified.") << "\n";
        if (formatCombo.getSelectedItemIndex() < 0)  reasons << TRANS ("Output file format is not selected.") << "\n";
        if (sourceText.isNotEmpty() && ! BatchPanelParts::isFolder (sourceText)) reasons << TRANS ("Source folder is not a valid directory.") << "\n";
        if (targetText.isNotEmpty() && ! BatchPanelParts::isFolder (targetText)) reasons << TRANS ("Target folder is not a valid directory.") << "\n";
        if (! BatchPanelParts::acceptOrExplain (reasons))
            return;

        std::optional<juce::Rectangle<int>> area;
        if (! BatchPanelParts::chooseRenderArea (area))
            return;

        AppSettings::set ("batchprocessing.numberedoutputfile", outputText);

        // The two lists run in parallel: entry i of savedFiles belongs to entry i of objects, and
        // finish relies on that. An object without a graph still gets an entry, an empty string,
        // to keep the indexes aligned.
        objects.clear();
        savedFiles.clear();
        juce::Array<Object*> found;
        if (auto* variation = BatchRendering::getCurrentVariation())
        {
            GatherObjectsVisitor visitor (ObjectKind::image);
            variation->visitObjects (visitor, true);
            visitor.appendTo (found);
        }
        log.clear();
        for (auto* o : found)
        {
            objects.add (Object::Ptr (o));
            savedFiles.add (o->getGraphManager() != nullptr ? o->getFilePath() : juce::String());
        }

        auto* project = CurrentDocument::getProject();
        // The placeholder counts only as the whole text: {PROJECT} becomes the project's name,
        // while {PROJECT}_a is used as it stands. Without a project the text is also left alone.
        const auto outputName = outputText == "{PROJECT}" && project != nullptr ? project->getName() : outputText;
        // Blank or whitespace-only text means not given and yields the caller's default: an empty
        // starting frame becomes INT_MIN, so it sets no lower limit, and an empty length becomes
        // -1.
        auto readFrame = [] (const juce::TextEditor& e, int none)
        {
            return e.getText().trim().isEmpty() ? none : RegexRenamingWidget::readInteger (e.getText());
        };

        auto* input = NumberedBatchProcessingInputThread::getInstance();
        auto* worker = NumberedBatchProcessingThread::getInstance();
        input->setUp (sourceText, targetText, outputName, BatchOutputFormats::getExtension (formatCombo.getSelectedItemIndex()), found, this,
                      readFrame (startEditor, INT_MIN), readFrame (endEditor, INT_MAX), readFrame (lengthEditor, -1));
        worker->setUseRenderArea (area);
        // The input thread goes first because the worker ends when its queue stays empty and
        // nothing more is being queued. Started the other way round, the worker could find
        // isQueueing still false and give up before the first frame.
        input->start();
        worker->start();   // it waits for the input thread's frames
        started = true;
    }

    void NumberedBatchUI::abortRequested (BatchProgressControlWidget*, bool& done)
    {
        auto* input = NumberedBatchProcessingInputThread::getInstance();
        auto* worker = NumberedBatchProcessingThread::getInstance();
        // Both threads are told to stop before the first wait, so they can wind down side by side.
        // Clearing the queue drops the frames not yet taken.
        input->signalThreadShouldExit();
        worker->signalThreadShouldExit();
        worker->clearQueue();

        BatchPanelParts::waitForThreadEnd (*input, 2000);
        BatchPanelParts::waitForThreadEnd (*worker, 2000);
        done = true;
    }

    void NumberedBatchUI::post (std::function<void (NumberedBatchUI&)> function)
    {
        // Each function gets the panel as its argument instead of capturing this; only the weak
        // pointer self travels with it, and that turns null when the panel is deleted.
        BatchPanelParts::post (self, std::move (function));
    }

    // The callbacks capture their values by copy, since a string passed by reference may be gone
    // by the time the function runs.
    void NumberedBatchUI::fileProgressChanged (double p)    { post ([p] (NumberedBatchUI& u) { u.progressControl.setFileProgress (p); }); }
    void NumberedBatchUI::overallProgressChanged (double f) { post ([f] (NumberedBatchUI& u) { u.progressControl.setOverallProgress (f); }); }
    void NumberedBatchUI::setTotalCount (double n)          { post ([n] (NumberedBatchUI& u) { u.progressControl.setTotal (n); }); }
    void NumberedBatchUI::logProcessing (const juce::String& t) { post ([t] (NumberedBatchUI& u) { u.log.addLine ("Processing: " + t); }); }
    void NumberedBatchUI::logCreated (const juce::String& p)    { post ([p] (NumberedBatchUI& u) { u.log.addLine ("Created: " + p); }); }
    void NumberedBatchUI::logError (int c)                      { post ([c] (NumberedBatchUI& u) { u.log.addLine ("An error occurred: " + juce::String (c)); }); }

    void NumberedBatchUI::finish()
    {
        post ([] (NumberedBatchUI& u)
        {
            u.progressControl.reset();
            RenderSuspendGuard guard (true, true);
            // An object is skipped when its graph is gone by now, when it has no source filter or
            // when no file was remembered for it.
            for (int i = 0; i < u.objects.size(); ++i)
                if (auto* source = u.objects[i]->getGraphManager() != nullptr ? u.objects[i]->getSourceFilter() : nullptr)
                    if (u.savedFiles[i].isNotEmpty())
                    {
                        PropertyChangeContext context;
                        context.setMayAsk (false);
                        source->setImageFile (u.savedFiles[i], {}, {}, 0, &context);
                        u.objects[i]->invalidateSource();
                    }
        });
    }

    // The rows advance by 26: 21 for the row and 5 between. The three frame rows start at 135 and
    // leave y at 213, the fixed top of the progress control, so an added row means moving the
    // fixed positions below it too.
    void NumberedBatchUI::resized()
    {
        const int w = getWidth(), h = getHeight();
        title.setBounds (5, 5, w - 10, 21);
        BatchPanelRows::place (w, 31, sourceLabel, &sourceEditor, &sourceBrowse);
        BatchPanelRows::place (w, 57, targetLabel, &targetEditor, &targetBrowse);
        BatchPanelRows::place (w, 83, outputLabel, &outputEditor, nullptr);
        BatchPanelRows::place (w, 109, formatLabel, &formatCombo, nullptr);
        int y = 135;
        for (auto [label, editor] : { std::pair<juce::Label*, juce::TextEditor*> { &startLabel, &startEditor }, { &endLabel, &endEditor },
                                      { &lengthLabel, &lengthEditor } })
        {
            label->setBounds (5, y, 150, 21);
            editor->setBounds (160, y, 50, 21);
            y += 26;
        }
        progressControl.setBounds (5, 213, w - 10, 42);
        logLabel.setBounds (5, 260, 150, 21);
        // The 291 is the log's top, 286, plus a margin of 5: a height of 400 gives a log 109 high.
        // On a panel lower than 291, jmax keeps the height at 0 instead of negative.
        log.setBounds (5, 286, w - 10, juce::jmax (0, h - 291));
    }
}
