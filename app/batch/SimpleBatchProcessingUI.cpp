/*
 * Drives a batch from its panel: it checks the preconditions, saves the state of the object used
 * as template, configures the worker and starts the worker and input threads. Their reports come
 * back through the logging and progress methods, which post small functions that receive the panel
 * and update its controls. The end of a batch, completed or aborted, goes through finishBatch,
 * which undoes what the start changed: the running flag, the object's state and the viewport's
 * following of final renders. The log editor at the top also lets a double-click on a line open
 * the file named there.
 */
#include "app/batch/SimpleBatchProcessingUI.h"
#include "app/batch/BatchPanelParts.h"
#include "app/batch/BatchProcessingWidget.h"
#include "app/batch/BatchProcessingThread.h"
#include "app/batch/BatchProcessingInputThreadFolder.h"
#include "app/batch/BatchRendering.h"
#include "app/batch/RegexRenamingModel.h"
#include "ui/viewports/Viewport2D.h"
#include "document/Object2D.h"
#include "document/Variation.h"
#include "document/CanvasSetup.h"
#include "graph/RenderSuspendGuard.h"
#include "graph/sources/BaseImageSourceFilter.h"
#include "model/PropertyChangeContext.h"
#include "foundation/ImageFile.h"
#include "foundation/MessageBoxes.h"
#include "foundation/DialogService.h"
#include "ui/viewports/MainViewports.h"
#include "model/PreviewRendering.h"

namespace quill
{
    //==============================================================================
    BatchLogEditor::BatchLogEditor()
    {
        setMultiLine (true, false);
        setReadOnly (true);
        setCaretVisible (false);
        setScrollbarsShown (true);
    }

    void BatchLogEditor::addLine (const juce::String& line)
    {
        // New lines go on top, so the latest one is visible without scrolling. The whole text is
        // rebuilt for each line.
        const auto old = getText();
        setText (old.isEmpty() ? line : line + "\n" + old, false);
    }

    juce::String BatchLogEditor::getLineAt (int textIndex) const
    {
        const auto text = getText();
        // An index equal to the length is accepted, since a click behind the last character yields
        // it.
        if (textIndex < 0 || textIndex > text.length())
            return {};
        // Without a line break before the index the search gives -1 and the line starts at 0. In
        // "ab\ncd" index 4 finds the break at 2, so the line runs from 3 to 5 and is "cd".
        const int start = text.substring (0, textIndex).lastIndexOfChar ('\n') + 1;
        int end = text.indexOfChar (textIndex, '\n');
        if (end < 0)
            end = text.length();
        return text.substring (start, end);
    }

    juce::File BatchLogEditor::getFileOfLine (const juce::String& line)
    {
        if (! line.containsIgnoreCase ("created:") && ! line.containsIgnoreCase ("processing"))
            return {};
        // The path starts after the first blank, the one behind the colon. Further blanks belong
        // to the path: "Created: /out/my file.png" gives "/out/my file.png".
        const int blank = line.indexOfChar (' ');
        if (blank < 0)
            return {};
        const auto path = line.substring (blank + 1);
        // The test comes before the File is built, because juce::File expects an absolute path.
        // Other text gives an empty File.
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    void BatchLogEditor::mouseDoubleClick (const juce::MouseEvent& e)
    {
        const int index = getTextIndexAt (e.position.toInt());
        const auto file = getFileOfLine (getLineAt (index));
        // This also drops the empty File of lines without a path, and files that were deleted or
        // moved since they were logged.
        if (file.existsAsFile() && onFileDoubleClicked)
            onFileDoubleClicked (file);
    }

    //==============================================================================
    SimpleBatchProcessingUI::SimpleBatchProcessingUI (BatchProcessingWidget* owner) : widget (owner)
    {
        progressControl.addListener (this);
        log.onFileDoubleClicked = [this] (const juce::File& file)
        {
            // A result of 0 means the file was loaded. A failure is passed over silently and the
            // preview keeps its picture.
            std::unique_ptr<XImage> image;
            if (loadImageFile (file.getFullPathName(), image) == 0 && image != nullptr)
                showResultImage (std::move (image));
        };
    }

    SimpleBatchProcessingUI::~SimpleBatchProcessingUI() = default;

    bool SimpleBatchProcessingUI::isRunning() const
    {
        const juce::ScopedLock sl (runningLock);
        return running;
    }

    void SimpleBatchProcessingUI::setRunning (bool shouldRun)
    {
        {
            // The lock covers the flag alone and is released before the widget is called, so no
            // widget code runs while it is held.
            const juce::ScopedLock sl (runningLock);
            running = shouldRun;
        }
        if (widget != nullptr)
        {
            if (shouldRun)
                widget->disableModeButtons();
            else
                widget->enableModeButtons();
        }
    }

    //==============================================================================
    void SimpleBatchProcessingUI::startRequested (BatchProgressControlWidget*, bool& started)
    {
        // The result is set first, so each early return below reports that nothing was started.
        started = false;
        if (isRunning())
            return;

        // 1. The capability check; a missing object is the validation's to report.
        if (auto* object = getTemplateObject())
            if ((object->getDisplayFlags() & 0x2000) != 0)
            {
                showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                                TRANS ("The active object does not support batch processing. Please select another object to process."));
                return;
            }

        // 2. The render area.
        std::optional<juce::Rectangle<int>> area;
        // When no area is chosen, the method leaves before the running flag is set, so there is
        // nothing to undo.
        if (! BatchPanelParts::chooseRenderArea (area))
            return;

        // 3.
        setRunning (true);

        // 4. The renaming policy.
        auto* model = getRenamingModel();
        // The panel counts as running from here on, so each early exit below must call
        // setRunning(false), or the mode buttons would stay disabled and later starts would be
        // refused. A panel without a renaming model skips this check.
        if (model != nullptr && ! model->isValid())
        {
            showMessageBox (juce::MessageBoxIconType::WarningIcon, productName,
                            TRANS ("The specification of the renaming policy is not valid. Please check it before starting again."));
            setRunning (false);
            return;
        }

        // 5., 6.
        saveObjectState();
        // The count starts from 0 before validateAndSetUp and is read after it, as the total of
        // both the worker and the progress control.
        fileCount = 0;
        if (! validateAndSetUp())
        {
            setRunning (false);
            return;
        }

        // 7. The worker is configured before any thread starts.
        auto* worker = BatchProcessingThread::getInstance();
        auto* input = BatchProcessingInputThreadFolder::getInstance();
        if (worker == nullptr || input == nullptr)
        {
            setRunning (false);
            return;
        }
        // The worker is a shared instance, so the area, the model, the total and the counters are
        // set anew for this batch; values of an earlier one would otherwise carry over.
        worker->setUseRenderArea (area);
        worker->setRenamingModel (model);
        worker->setTotalCount (fileCount);
        worker->resetCounters();
        progressControl.setTotal (fileCount);
        progressControl.setOverallProgress (0);
        progressControl.setFileProgress (0);

        // 8. The batch's final renders must not switch the main viewport to a full-size result.
        if (auto* viewports = MainViewports::get())
            if (auto* viewport = viewports->getViewport2D())
                viewport->setFollowsFinalRender (false);

        // 9. The worker first: an input thread that finds nothing ends it at once.
        worker->start();
        input->start();
        started = true;
    }

    void SimpleBatchProcessingUI::abortRequested (BatchProgressControlWidget*, bool& done)
    {
        // Stays false if either thread object is gone, in which case nothing is signalled.
        done = false;
        logStatus ("Aborting");

        auto* input = BatchProcessingInputThreadFolder::getInstance();
        auto* worker = BatchProcessingThread::getInstance();
        if (input == nullptr || worker == nullptr)
            return;

        // The input thread is told to stop before the worker gets its abort command, so that the
        // source of new work dries up first.
        input->signalThreadShouldExit();
        worker->post (std::make_unique<BatchProcessingAbortCommand> (this));

        BatchPanelParts::waitForThreadEnd (*input, 1000);
        // The result tells whether the worker ended within the wait. The outcome of the wait for
        // the input thread is not reported.
        done = BatchPanelParts::waitForThreadEnd (*worker, 1000);
    }

    //==============================================================================
    void SimpleBatchProcessingUI::post (std::function<void (SimpleBatchProcessingUI&)> function)
    {
        // The function gets the panel as its argument, so the lambdas passed here need not capture
        // "this" and carry just the values they show.
        BatchPanelParts::post (self, std::move (function));
    }

    void SimpleBatchProcessingUI::addLogLine (const juce::String& line)
    {
        post ([line] (SimpleBatchProcessingUI& p) { p.log.addLine (line); });
    }

    void SimpleBatchProcessingUI::fileProgressChanged (double progress)
    {
        // Render threads report often: one call on its way at a time carries the latest value.
        pendingFileProgress = progress;
        // The value is stored before the flag is tested, so a call already on its way picks it up.
        // If 0.2 posts a call and 0.5 and 0.9 arrive before it runs, the bar is set once, to 0.9.
        if (! fileProgressPosted.exchange (true))
            post ([] (SimpleBatchProcessingUI& p)
            {
                // The flag must be cleared before the value is read. In the reverse order, a value
                // stored between the two steps would find the flag still set, post nothing and not
                // be shown until the next report.
                p.fileProgressPosted = false;
                p.progressControl.setFileProgress (p.pendingFileProgress.load());
            });
    }

    void SimpleBatchProcessingUI::overallProgressChanged (double files)
    {
        post ([files] (SimpleBatchProcessingUI& p) { p.progressControl.setOverallProgress (files); });
    }

    void SimpleBatchProcessingUI::setTotalCount (double count)
    {
        post ([count] (SimpleBatchProcessingUI& p) { p.progressControl.setTotal (count); });
    }

    // BatchLogEditor::getFileOfLine looks for the words "Processing" and "Created:" and cuts at
    // the first blank, so a change to these texts must be matched there or the double-click stops
    // finding files.
    void SimpleBatchProcessingUI::logProcessing (const juce::String& text)  { addLogLine ("Processing: " + text); }
    void SimpleBatchProcessingUI::logStatus (const juce::String& text)      { addLogLine (text); }
    void SimpleBatchProcessingUI::logCreated (const juce::String& path)     { addLogLine ("Created: " + path); }
    void SimpleBatchProcessingUI::logError (int code)                       { addLogLine ("An error occurred: " + juce::String (code)); }

    void SimpleBatchProcessingUI::batchCompleted()  { finishBatch ("Completed"); }
    void SimpleBatchProcessingUI::batchAborted()    { finishBatch ("Aborted"); }

    void SimpleBatchProcessingUI::finishBatch (const juce::String& line)
    {
        // The line is posted ahead of the cleanup, as a message of its own.
        addLogLine (line);
        post ([] (SimpleBatchProcessingUI& p)
        {
            // The cleanup is posted as well, because it touches components and the document while
            // the report may come from a worker thread. The viewport follows final renders again
            // only after the object's state is back.
            p.progressControl.reset();
            p.setRunning (false);
            p.restoreObjectState();
            if (auto* viewports = MainViewports::get())
                if (auto* viewport = viewports->getViewport2D())
                    viewport->setFollowsFinalRender (true);
        });
    }

    void SimpleBatchProcessingUI::showResultImage (std::unique_ptr<XImage> image)
    {
        // std::function needs a callable that can be copied, which a lambda holding a unique_ptr
        // is not. The shared_ptr solves this and frees the image together with the last copy of
        // the lambda.
        std::shared_ptr<XImage> shared (std::move (image));
        post ([shared] (SimpleBatchProcessingUI&) mutable
        {
            auto* viewports = MainViewports::get();
            auto* viewport = viewports != nullptr ? viewports->getPropertyPanePreviewViewport() : nullptr;
            if (viewport == nullptr || shared == nullptr)
                return;   // nowhere to show it: the image goes

            // The viewport gets a copy of its own, since the shared image goes away with the
            // posted function.
            viewport->setOverrideImage (shared->createCopy (-1, -1, juce::Graphics::highResamplingQuality, nullptr));
            viewport->setZoomToFit();
            viewport->repaint();
        });
    }

    //==============================================================================
    void SimpleBatchProcessingUI::saveObjectState()
    {
        // What an earlier batch left is cleared first. The stateSaved flag turns true at the very
        // end, so after the early return below restoreObjectState does nothing.
        savedPositions.clear();
        stateSaved = false;
        savedEmbeddedImage.reset();
        savedObject = getTemplateObject();
        if (savedObject == nullptr || savedObject->getGraphManager() == nullptr)
            return;

        auto* source = savedObject->getSourceFilter();
        savedPath = savedObject->getFilePath();
        savedItemName = savedObject->getItemName();
        savedItemDisplayName = savedObject->getItemDisplayName();
        // The object may have no source filter; the flags are then 0, and no embedded picture or
        // size is kept.
        savedItemFlags = source != nullptr ? source->getSourceFlags() : 0;
        if (source != nullptr && savedPath.isEmpty())
            savedEmbeddedImage = source->getImageCopy();   // a picture of its own, without a file
        if (source != nullptr)
            savedSizeSpec = source->getSizeSpec();

        if (auto* variation = BatchRendering::getCurrentVariation())
        {
            juce::Array<Object2D*> objects;
            variation->gatherObjects2D (objects, 1);
            // Each position is stored with its object, so the restore does not gather the objects
            // again and leaves those added in the meantime where they are.
            for (auto* o : objects)
                savedPositions.add ({ Object::Ptr (o), o->getX(), o->getY() });

            if (auto* canvas = dynamic_cast<CanvasSetup*> (variation->getCanvasSetup()))
            {
                savedWidth = canvas->getWidth();
                savedHeight = canvas->getHeight();
                savedScale = canvas->getPreviewScale();
            }
        }
        stateSaved = true;
    }

    void SimpleBatchProcessingUI::restoreObjectState()
    {
        // The saved state is not cleared afterwards, so a second call would put the same values
        // back again.
        auto object = savedObject;
        if (object == nullptr || ! stateSaved)
            return;

        // The guard spans the whole restore and is released in the last line, after the source,
        // the canvas and the positions have their old values together.
        RenderSuspendGuard guard (true, true);
        if (object->getGraphManager() != nullptr)
        {
            auto* source = object->getSourceFilter();
            if (source != nullptr)
            {
                PropertyChangeContext context;
                context.setMayAsk (false);
                // The path decides which way back is taken: with a path the file is set again,
                // without one the saved picture is used. If there is neither, just the size
                // settings below go back.
                if (savedPath.isNotEmpty())
                {
                    source->setImageFile (savedPath, savedItemName, savedItemDisplayName, savedItemFlags, &context);
                }
                else if (savedEmbeddedImage != nullptr)
                {
                    // No file to go back to: the path is emptied (forgetting what came with the
                    // batch's last file) and the object's own picture goes back in.
                    if (auto* base = dynamic_cast<BaseImageSourceFilter*> (source))
                        if (auto* p = base->getProperty (BaseImageSourceFilter::imagePathIndex))
                            if (auto* v = p->asFileSourceProperty())
                            {
                                // This is a copy of the property's value, so the emptied path
                                // takes effect with setValue. The filter is then told of the
                                // change by an explicit call.
                                auto value = v->getValue();
                                value.setPath ({});
                                v->setValue (value);
                                base->propertyChanged (BaseImageSourceFilter::imagePathIndex, &context);
                            }
                    // A copy goes in, so the saved picture stays intact and in this object's
                    // hands.
                    source->setSourceImage (savedEmbeddedImage->createCopy (-1, -1, juce::Graphics::highResamplingQuality, nullptr), true);
                    source->setSourceFlags (savedItemFlags);
                }
                // Written after the image, so the saved size settings have the last word over
                // anything that setting the image did to them.
                source->getSizeSpec() = savedSizeSpec;
            }
            object->invalidateSource();

            if (auto* variation = BatchRendering::getCurrentVariation())
                if (auto* canvas = dynamic_cast<CanvasSetup*> (variation->getCanvasSetup()))
                {
                    canvas->setSize (savedWidth, savedHeight);
                    canvas->setPreviewScale (savedScale);
                }

            // The positions follow the canvas size, so the saved coordinates are what remains in
            // the end.
            for (auto& saved : savedPositions)
            {
                saved.object->setPosX (saved.x);
                saved.object->setPosY (saved.y);
                saved.object->invalidateSource();
            }

            // The preview is refreshed once, after the last value is back, so it does not start
            // from a half-restored state.
            if (auto* previews = PreviewRendering::get())
                previews->refreshPreview();
        }
        guard.release();
    }
}
