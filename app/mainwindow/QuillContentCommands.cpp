// The command table of the main window's content: registration, information and dispatch.

#include "app/mainwindow/QuillContentComponent.h"
#include "ui/browsers/LayerBrowser.h"
#include "document/ObjectResizing.h"
#include "ui/browsers/ObjectBrowser.h"
#include "brushes/ui/BrushSelector.h"
#include "ui/propertypane/PropertyPane.h"
#include "colour/palettes/PaletteChooserDialog.h"
#include "app/mainwindow/ContentPreferencesHost.h"
#include "app/mainwindow/CommandIds.h"
#include "app/mainwindow/HelpCommands.h"
#include "app/mainwindow/StyleDatabaseMerges.h"
#include "app/mainwindow/PriorVersionData.h"
#include "app/mainwindow/QuillMainWindow.h"
#include "core/AppFlags.h"
#include "core/AppProperties.h"
#include "core/Log.h"
#include "document/Object.h"
#include "document/Project.h"
#include "foundation/ImageCacheException.h"
#include "graph/RenderExecutionThread.h"
#include "graph/RenderSuspendGuard.h"
#include "app/preferences/PreferencesDialog.h"
#include "styledb/StyleDB.h"
#include "styledb/StyleDBGraphicsStyle.h"
#include "ui/stylebrowser/StyleCommands.h"
#include "ui/stylebrowser/StyleBrowser.h"
#include "ui/stylebrowser/StyleBrowserFrame.h"
#include "document/undo/ProjectLevelUndo.h"
#include "foundation/ScopedWaitCursor.h"
#include "painting/BitmapEditorControl.h"
#include "shell/services/PluginConnection.h"
#include "shell/ClipboardImages.h"
#include "shell/ProjectLevelUndoHistoryDialog.h"
#include "foundation/ScopedWaitCursor.h"
#include "foundation/WebPages.h"
#include "model/ProjectStateSaver.h"
#include "ui/viewports/Viewport2D.h"
#include "ui/grapheditor/GraphEditorFrame.h"
#include "ui/viewports/DecoratedViewportFrame.h"

namespace quill
{
    using namespace CommandIds;

    namespace
    {
        // Setting names and fallback addresses for openWebPage: an address stored under the key
        // takes the place of the default.
        const char* const homePageKey = "web.homepage";
        const char* const tutorialPageKey = "web.tutorials";
        const char* const defaultHomePage = "https://www.quillmont.example/";
        const char* const defaultTutorialPage = "https://www.quillmont.example/tutorials/";
    }

    // The library uses this list twice: to register the commands, and to decide whether this
    // component is the target of a given id. A command missing here is therefore never sent to
    // perform, even if it has a case there. A new command needs an entry here, in getCommandInfo
    // and in performCommand.
    void QuillContentComponent::getAllCommands (juce::Array<juce::CommandID>& c)
    {
        // CommandIds:: is spelt out where the class also calls a function of that name, such as
        // newProject or loadImage; the bare name would not mean the id there.
        const juce::CommandID ids[] = {
            CommandIds::newProject, CommandIds::openProject, recentProjects, save, closeProject, deleteSetup, pageSetup, print,
            stock, copy, cut, paste, undo, redo, undoHistory, newVariation, duplicateVariation, deleteVariation,
            CommandIds::loadImage, newTextObject, new25DItem, bringObjectForward, sendObjectBackward, duplicateObject, deleteObject,
            // New Image is on the Objects menu, whose items show only registered commands.
            newImage };
        c.addArray (ids, (int) std::size (ids));
        // Registers by number, both ends included, so this relies on the order of the ids in
        // CommandIds. An id inserted between the two is registered without a change here, and one
        // moved out of the range is lost unless it is listed elsewhere.
        for (int id = compositingGuide; id <= updateStyle; ++id)
            c.add (id);
        const juce::CommandID more[] = {
            mergeStyleDatabase, autoArrange, render, renderSettings, abort, defaultLookAndFeel, shinyLookAndFeel,
            nativeTitleBar, simpleLayout, classicLayout, advancedLayout, preferences, compositingGuideVisible };
        c.addArray (more, (int) std::size (more));
        for (int id = zoomOneToOne; id <= returnToSimpleLayout; ++id)
            c.add (id);
        for (int id = separatePanel; id <= quickStartGuide; ++id)
            c.add (id);
        const juce::CommandID last[] = { webSite, about, copyPriorData, showDataFolder, checkForUpdates, releaseNotes, paintingEditorCommand };
        c.addArray (last, (int) std::size (last));
        // The mode is read when the list is asked for. Outside plug-in mode this component does
        // not claim the three ids at all, which is stronger than showing them disabled.
        if (isPluginMode())
            c.addArray ({ pluginApply, pluginCancel, pluginApplyAndExit });
    }

    // The library calls this when it registers commands, when it refreshes menus and buttons, and
    // again just before it runs a command, which it drops if the answer is inactive. The
    // conditions here are thus the gate for performCommand, which repeats few of them. The method
    // runs often and must only read state, never change it.
    void QuillContentComponent::getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info)
    {
        const bool batch = isBatchRunning();
        const bool plugin = isPluginMode();
        // Two separate facts: standard tells which layout is showing, haveGUI only that the
        // standard layout's object exists. Code that follows the standardGUI pointer must test the
        // second, whatever the first says.
        const bool standard = layoutMode == LayoutMode::standard;
        const bool haveGUI = standardGUI != nullptr;
        const EditorTab tab = getCurrentTab();
        const bool compositingShown = compositingTabShown();
        auto* active = getActiveObject();
        auto* viewport = getViewport2D();
        // A preview size of 0 by 0 counts as no preview, the same as having no viewport.
        const bool previewShown = viewport != nullptr && viewport->getPreviewImageSize() != juce::Point<int>();

        // Writes the name, category and both state flags in one go. Since it overwrites them, a
        // case that wants a different short name or a description has to assign it after this
        // call.
        auto set = [&info] (const char* name, bool enabled, bool ticked = false)
        {
            info.setInfo (TRANS (name), {}, TRANS ("General"), 0);
            info.setActive (enabled);
            info.setTicked (ticked);
        };
        // Adds a shortcut to those already there, so a case can call it several times. Without a
        // second argument the key is combined with Ctrl; 0 means the bare key.
        auto key = [&info] (int character, int modifiers = juce::ModifierKeys::ctrlModifier)
        {
            info.addDefaultKeypress (character, modifiers);
        };

        switch (id)
        {
            case CommandIds::newProject:          set ("New Project", ! batch && ! plugin); break;
            case CommandIds::openProject:         set ("Open Project", ! batch && ! plugin); break;
            case recentProjects:      set ("Recent Projects", ! batch && ! plugin); break;
            case save:                set ("Save", ! plugin && ! batch); key ('s'); break;
            case closeProject:        set ("Close Project", ! plugin && ! batch); break;
            case deleteSetup:         set ("Delete Setup", ! plugin && ! batch); break;
            case pageSetup:           set ("Page Setup", true); break;
            case print:               set ("Print", true); break;
            // The three plug-in commands share one test, so they switch on and off together. A
            // render in progress disables cancelling as well as applying.
            case pluginApply:         set ("Plug-in Apply", plugin && hostMayTakeTheResult()); break;
            case pluginCancel:        set ("Plug-in Cancel", plugin && hostMayTakeTheResult()); break;
            case pluginApplyAndExit:  set ("Plug-in Apply and Exit", plugin && hostMayTakeTheResult()); break;
            case stock:               set ("Fotolia Stock...", ! plugin && tab == EditorTab::compositing); break;
            // Copy and cut need the viewport's preview image.
            case copy:                set ("Copy", ! batch && tab == EditorTab::compositing && previewShown); key ('c'); break;
            case cut:                 set ("Cut", ! batch && tab == EditorTab::compositing && previewShown); break;
            // The simple layout is accepted whatever the tab; the standard layout only on its
            // Compositing tab. An image on the clipboard is needed in both, so this entry changes
            // with events outside the program.
            case paste:               set ("Paste", ! batch && ! plugin && (layoutMode == LayoutMode::simple || tab == EditorTab::compositing) && clipboardHasImage()); key ('v'); break;
            case undoHistory:         set ("Undo history", standard && haveGUI && tab != EditorTab::freehandPainting && tab != EditorTab::batchProcessing); key ('h'); break;
            case undo:
            case redo:
            {
                // On the painting tab the painting editor's steps come first.
                auto* projectUndo = ProjectLevelUndo::getLiveInstance();
                const bool isUndo = id == undo;
                // Stays null unless the painting tab of the standard layout is in front and has an
                // editor, which leaves only the project's steps to look at elsewhere.
                auto* painting = standard && haveGUI && tab == EditorTab::freehandPainting && getBitmapEditorControl() != nullptr
                                   ? &getBitmapEditorControl()->getUndoManager() : nullptr;
                // Availability is decided separately for the asked direction: a painting that can
                // undo but not redo still leaves Redo to the project. performCommand picks its
                // undo manager by the same rule, and the two must stay in step, or the menu would
                // name one step and run another.
                const bool paintingCan = painting != nullptr && (isUndo ? painting->canUndo() : painting->canRedo());
                const bool can = paintingCan || (projectUndo != nullptr && (isUndo ? projectUndo->canUndo() : projectUndo->canRedo()));
                const juce::String word = TRANS (isUndo ? "Undo" : "Redo");
                // Takes the text from whichever manager will run the step. With neither able to,
                // it falls back to the plain word, and projectUndo is followed only where can has
                // shown that it exists.
                const juce::String description = paintingCan ? (isUndo ? painting->getUndoDescription() : painting->getRedoDescription())
                                               : can ? (isUndo ? projectUndo->getUndoDescription() : projectUndo->getRedoDescription()) : word;
                // Avoids a doubled or dangling name. A step described as "New image" gives "Undo
                // New image", while an empty description, or one that is just the word, gives
                // "Undo".
                info.setInfo (description == word || description.isEmpty() ? word : word + " " + description, {}, TRANS ("General"), 0);
                info.setActive (can);
                key (isUndo ? 'z' : 'y');
                if (! isUndo)
                    key ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);   // as other editors redo
                break;
            }
            case newVariation:        set ("New Variation", true); break;
            case duplicateVariation:  set ("Duplicate Variation", true); break;
            case deleteVariation:     set ("Delete Variation", true); break;
            case CommandIds::loadImage:           set ("Load Image...", ! batch && ! plugin && tab == EditorTab::compositing); key ('o'); break;
            case newTextObject:       set ("New Text Object", ! batch && standard && compositingShown); break;
            case new25DItem:          set ("New 2.5D Item", ! batch && ! plugin && standard && haveGUI && tab == EditorTab::compositing); break;
            // The object panel's commands act on its selected row (advanced layout).
            case bringObjectForward:
            case sendObjectBackward:
            case duplicateObject:
            case deleteObject:
            {
                // The object browser can be missing, for instance where the layout has none, so it
                // is tested before its list. The object count is tested as well as the selection.
                auto* objects = getObjectBrowser();
                const bool can = ! batch && objects != nullptr && objects->getList().hasSelection()
                                   && project != nullptr && project->getCurrentVariation() != nullptr
                                   && project->getCurrentVariation()->getNumObjects() > 0;
                // In plug-in mode the two reordering commands remain, while duplicating and
                // deleting are switched off even with a row selected.
                set (id == bringObjectForward ? "Bring Object Forward" : id == sendObjectBackward ? "Send Object Backward"
                     : id == duplicateObject ? "Duplicate Object" : "Delete Object",
                     can && (! plugin || id == bringObjectForward || id == sendObjectBackward));
                break;
            }
            case newImage:            set ("New Image", ! batch && ! plugin && standard && compositingShown); break;
            case compositingGuide:    set ("Compositing Guide...", ! batch && project != nullptr && compositingShown); break;
            case CommandIds::resizeObject:
                if (! plugin)
                    set ("Resize current object...", ! batch && active != nullptr && ObjectResizeDialog::get() != nullptr
                                                         && (active->getObjectTraits() & Object::noCanvasRefit) == 0);
                break;
            case newLayer:            set ("New Layer", compositingShown && ! batch && standard); break;
            case bringLayerForward:   set ("Bring Layer Forward", compositingShown && ! batch && standard); break;
            case sendLayerBackward:   set ("Send Layer Backward", compositingShown && ! batch && standard); break;
            case duplicateLayer:      set ("Duplicate Layer", compositingShown && ! batch && standard); break;
            case flattenLayers:       set ("Flatten Layers", compositingShown && ! batch && standard); break;
            // Unlike the layer commands above it, this one does not ask for the standard layout.
            case deleteLayer:         set ("Delete Layer", compositingShown && ! batch); break;
            case newStyle:            set ("New Style...", active != nullptr && (active->getFlags() & (1 << 12)) == 0 && ! batch); break;
            case newStyleFromLayer:   set ("New Style from Layer...", active != nullptr && (active->getFlags() & (1 << 12)) == 0 && ! batch); break;
            case saveCurrentStyle:    set ("Save Current Style", active != nullptr && (active->getFlags() & (1 << 12)) == 0 && ! batch); break;
            case newStyleFromVariation: set ("New Style from Variation", ! batch); break;
            // The standard layout installs through the style browser frame of the property pane's
            // "Styles" tab, which the command brings forward.
            case installStyles:       set ("Install New Styles...", ! batch && (layoutMode == LayoutMode::simple || (standardGUI != nullptr && standardGUI->getPropertyPane() != nullptr))); break;
            case brushManager:        set ("Brush Manager...", ! batch); break;
            case paletteManager:      set ("Palette Manager...", true); break;
            case updateStyle:
                if (! batch)
                {
                    // Only a user's own style can be updated, and the command names it.
                    auto* db = active != nullptr ? StyleDB::getInstance() : nullptr;
                    // The style is looked up by the id the active object remembers. An unknown id
                    // gives null, which ends in the disabled entry below, as does a style that
                    // belongs to the system.
                    auto* style = db != nullptr ? db->findGraphicsStyle (active->getAppliedPresetOrStyleId()) : nullptr;
                    if (style != nullptr && ! style->isSystem())
                    {
                        set ("Update last loaded style", true);
                        // Must follow set, which writes the general name. For a style called Oak
                        // the menu then reads "Update the Oak style" in the untranslated
                        // interface.
                        info.shortName = TRANS ("Update the ") + style->getName() + TRANS (" style");
                    }
                    else
                        set ("Update last loaded style", false);
                }
                break;
            case mergeStyleDatabase:  set ("Merge Style Database", true); break;
            case autoArrange:         set ("Auto Arrange Filter Nodes", haveGUI && tab == EditorTab::styleEditor && active != nullptr); break;
            case render:
                // Starts as disabled so that the branches only have to switch it on. In the
                // standard layout the viewport frame decides, and on any tab but Compositing
                // neither branch applies and the command stays off.
                set ("Render", false);
                if (standard && haveGUI && tab == EditorTab::compositing)
                    standardGUI->getViewportFrame().updateCommandInfo (id, info);
                else if (! standard && simpleGUI != nullptr && viewportFrame != nullptr && active != nullptr && ! batch)
                    info.setActive (true);   // the simple layout always shows its viewport
                break;
            case renderSettings:      set ("Render Settings...", ! batch && tab != EditorTab::freehandPainting); break;
            case abort:               set ("Abort", ! batch); break;
            case defaultLookAndFeel:
                // Comparing typeid asks for exactly the library's class: a look-and-feel derived
                // from LookAndFeel_V4 does not set the tick.
                set ("Use default look-and-feel", true,
                     typeid (juce::LookAndFeel::getDefaultLookAndFeel()) == typeid (juce::LookAndFeel_V4));
                break;
            case shinyLookAndFeel:    set ("Use shiny look-and-feel", true); break;
            case nativeTitleBar:
                set ("Use native window title bar", true,
                     mainWindow != nullptr && mainWindow->isOnDesktop() && mainWindow->isUsingNativeTitleBar());
                break;
            case classicLayout:
                // The mode is a set of bits that can hold more than the layout, so it is tested
                // with & and not compared. Asking for standard first keeps both layout entries
                // unticked while the simple layout is showing, even if the standard one still
                // exists.
                set ("Classic layout", ! batch, standard && haveGUI && (standardGUI->getLayoutMode() & StandardGUI::modeClassic) != 0);
                break;
            case advancedLayout:
                set ("Advanced layout", ! batch, standard && haveGUI && (standardGUI->getLayoutMode() & StandardGUI::modeAdvanced) != 0);
                break;
            case preferences:
                set ("Preferences...", ! batch && tab != EditorTab::freehandPainting);
                info.description = TRANS ("Preferences");
                break;
            case compositingGuideVisible:
                set ("Visible compositing guide", false, haveGUI && standardGUI->guideVisible);
                info.description = TRANS ("Preferences");
                break;
            case separatePanel:
            {
                auto* pane = getPropertyPane();
                set ("Separate Projects/Styles/Properties Panel", pane != nullptr, pane != nullptr && pane->isExploded());
                break;
            }
            case showStyleBrowser:
            case showProperties:
            case showProjectBrowser:
            {
                // The three windows of an exploded pane.
                auto* pane = getPropertyPane();
                // A docked pane has no windows of its own, so the three entries are both disabled
                // and unticked until it is separated. The same flag also guards the pointer in the
                // tests below.
                const bool on = pane != nullptr && pane->isExploded();
                if (id == showStyleBrowser)
                    set ("Show Style Browser", on, on && pane->isStylesWindowVisible());
                else if (id == showProperties)
                    set ("Show Properties + Preview", on, on && pane->isPropertiesWindowVisible());
                else
                    set ("Show Project Browser", on && ! isPluginMode(), on && pane->isProjectsWindowVisible());
                break;
            }
            case help:                set ("Help", true); break;
            case tutorials:           set ("Tutorials", true); break;
            case quickStartGuide:
                set ("Quick start quide", true, haveGUI && standardGUI->getViewportFrame().getMode() == ViewportFrame::guide);
                break;
            case webSite:             set ("Quillmont Web Site", true); break;
            case checkForUpdates:     set ("Check for updates", HelpCommands::get() != nullptr); break;
            case releaseNotes:        set ("Display the Release Notes", HelpCommands::get() != nullptr); break;
            case about:               set ("About Quillmont", HelpCommands::get() != nullptr); break;
            case copyPriorData:
                set ("Copy data files from prior version", PriorVersionData::get() != nullptr && PriorVersionData::get()->hasPriorVersionData());
                break;
            case showDataFolder:      set ("Show data folder", true); break;
            // The viewport frame answers these, on the Compositing tab only.
            case zoomOneToOne:
            case zoomIn:
            case zoomOut:
            case lockUnlock:
            {
                const char* name = id == zoomOneToOne ? "Zoom Factor Set to 1:1" : id == zoomIn ? "Zoom in"
                                 : id == zoomOut ? "Zoom out" : "Lock/Unlock";
                // Gives the command its name and a disabled state first; the viewport frame may
                // then overrule the state further down.
                set (name, false);
                // Plus and minus step the zoom as in other image editors; plus is typed with or
                // without Shift on most layouts, and the number pad has its own pair.
                if (id == zoomIn)
                {
                    // The shortcuts are added whatever the tab, because the library takes a
                    // command's default keys when it registers it, and another tab may be in front
                    // at that moment.
                    key ('+', 0); key ('+', juce::ModifierKeys::shiftModifier); key ('=', 0);
                    key (juce::KeyPress::numberPadAdd, 0);
                }
                else if (id == zoomOut)
                {
                    key ('-', 0); key (juce::KeyPress::numberPadSubtract, 0);
                }
                // The frame is asked last, so that its answer replaces the disabled state set
                // above. On other tabs these commands and their bare plus and minus keys stay
                // inactive.
                if (haveGUI && tab == EditorTab::compositing)
                    standardGUI->getViewportFrame().updateCommandInfo (id, info);
                break;
            }
            case useRenderArea:
                // The tick reports that the project has a render area at present, independent of
                // whether the command can be used on this tab.
                set ("Use render area", haveGUI && tab == EditorTab::compositing, project != nullptr && project->getRenderArea().getRectangle().has_value());
                break;
            // Offered only from the simple layout, as it is the way over to the painting tab;
            // returnToSimpleLayout is the way back.
            case freehandPainting:    set ("Freehand Painting", layoutMode == LayoutMode::simple && getActiveObject() != nullptr); break;
            case returnToSimpleLayout:
                // Depends on the mark that the freehandPainting command leaves in the painting
                // editor. Someone who opened the painting tab from within the standard layout is
                // not offered the return.
                set ("Return to the Simple Layout", haveGUI && getBitmapEditorControl() != nullptr
                                                      && getBitmapEditorControl()->isEnteredFromSimpleLayout());
                break;
            case simpleLayout:        set ("Simple layout", ! batch && ! plugin, layoutMode == LayoutMode::simple); break;
            case paintingEditorCommand:
                // The painting editor fills in the whole entry itself. Without the standard
                // layout's object the editor is not asked for at all, and the entry is left as it
                // came.
                if (auto* control = haveGUI ? getBitmapEditorControl() : nullptr)
                    control->getCommandInfo (id, info);
                break;
            default: break;
        }
    }

    // Wraps each command in the same three protections: no nesting, rendering suspended for most
    // of them, and no exception let out into the message loop. The work itself is in
    // performCommand. Anything posted with callAsync runs after this has returned, outside all
    // three.
    bool QuillContentComponent::perform (const InvocationInfo& invocation)
    {
        // A command run from inside another one (a dialog's message loop) does nothing.
        if (performing)
            return true;
        performing = true;
        // Clears the flag on every way out, also when something throws. Were it left set, each
        // later command would return at once and do nothing.
        const juce::ScopedValueSetter<bool> clearOnExit (performing, true, false);

        const int id = invocation.commandID;
        auto* renderManager = RenderManager::getInstance();
        // Read before the guard below suspends rendering, and handed on, so that abort learns how
        // things stood when the command was called.
        const bool finalRenderRunning = isFinalRenderRunning();
        juce::ignoreUnused (renderManager);

        bool handled = true;
        try
        {
            // Optional because some commands must run without it. It is destroyed at the end of
            // the try block, so after an exception the suspension has ended before a handler runs.
            std::optional<RenderSuspendGuard> guard;
            // The plug-in commands only post their work for later, so a guard here would not span
            // it. The undo history is the other command that opens its window without the
            // suspension.
            if (id != pluginApply && id != pluginCancel && id != pluginApplyAndExit && id != undoHistory)
                guard.emplace (true, true);
            performCommand (id, finalRenderRunning, handled);
        }
        catch (const ImageCacheException& e)
        {
            // This exception alone is shown to the user; the others below go to the log. The box
            // is asynchronous, so it opens no message loop inside the handler and the command can
            // finish.
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Quillmont", e.what());
        }
        catch (const std::exception& e)
        {
            writeTraceToLog ("Unhandled exception in QuillMain, line 3037: " + juce::String (e.what()));
        }
        catch (...)
        {
            writeTraceToLog ("Unhandled exception in QuillMain, line 3037");
        }
        // Still true after an exception, since only an id without a case clears it. False would
        // make the library offer the command to the next target in the chain.
        return handled;
    }

    // Expects to be called from perform, inside its guard and its handlers. It leaves handled
    // alone except for an id it has no case for; a command dropped during a merge therefore counts
    // as handled and is not passed on to another target.
    void QuillContentComponent::performCommand (int id, bool finalRenderRunning, bool& handled)
    {
        // Commands held back while a style-database merge runs: the database is being rewritten.
        if (StyleDB::isMergeInProgress())
            return;

        switch (id)
        {
            case abort:
                repaint();
                // Only an interrupted final render leaves something to restore: the preview is
                // rendered in its place. Otherwise a repaint is all that happens.
                if (finalRenderRunning)
                {
                    if (viewportFrame != nullptr)
                        viewportFrame->repaint();
                    renderPreview();
                }
                break;
            case pluginApply:
            case pluginCancel:
            case pluginApplyAndExit:
                // The tab is changed before the viewport is looked up for the posted call, so the
                // lookup sees the Compositing tab in front.
                if (getCurrentTab() != EditorTab::compositing)
                    setCurrentEditorTab (EditorTab::compositing);
                // After the command: the host actions run their own renders and boxes.
                juce::MessageManager::callAsync ([id, viewport = juce::Component::SafePointer<Viewport2D> (getViewport2D())]
                {
                    // The viewport may have been deleted between posting and running; the safe
                    // pointer is then null and the request is dropped.
                    if (viewport == nullptr)
                        return;
                    if (id == pluginApply)
                        viewport->renderForHost (false);
                    else if (id == pluginCancel)
                        viewport->cancelForHost();
                    else
                        viewport->restartRenderForHost (false);
                });
                break;
            case copy:
                if (auto* viewport = getViewport2D())
                {
                    const ScopedWaitCursor waitCursor;
                    // Without an image the clipboard keeps its contents. The holder keeps the
                    // image alive until the copy has been made.
                    if (auto image = viewport->copyPreviewImage())
                        copyImageToClipboard (image.get());
                }
                break;
            case zoomOneToOne:
            case zoomIn:
            case zoomOut:
                if (auto* viewport = getViewport2D())
                {
                    if (id == zoomOneToOne)
                        viewport->zoomOneToOne();
                    else if (id == zoomIn)
                        viewport->zoomIn();
                    else
                        viewport->zoomOut();
                }
                break;
            case useRenderArea:
                if (auto* viewport = getViewport2D())
                    viewport->areaRenderCommand();
                break;
            case mergeStyleDatabase:
                StyleDatabaseMerges::mergeShippedDatabase (this);
                break;
            case autoArrange:
                // Arranges only a graph that can be seen. If the editor exists but is hidden
                // behind another view, its nodes keep their places.
                if (standardGUI != nullptr)
                    if (auto* frame = standardGUI->getGraphEditorFrame(); frame != nullptr && frame->getEditor().isVisible())
                        frame->arrangeNodes (false);
                break;
            case paletteManager:
                PaletteChooserDialog::openPaletteManager();
                break;
            case brushManager:
                BrushSelector::showBrushManager();
                break;
            case installStyles:
                // The simple layout installs straight from a file dialog. The standard one first
                // brings the Styles tab forward and uses the frame it gets back; the cast gives
                // null for any other component, and then nothing is installed.
                if (layoutMode == LayoutMode::simple)
                    StyleCommands::installStylesFromFileDialog ("User/My Styles", true);
                else if (auto* pane = standardGUI != nullptr ? standardGUI->getPropertyPane() : nullptr)
                    if (auto* frame = dynamic_cast<StyleBrowserFrame*> (pane->bringStylesTabForward()))
                        frame->installIntoCategory (StyleBrowser::myStylesPath);
                break;
            case render:
                // Comes before either kind of render, as both need rendering enabled.
                if (auto* manager = RenderManager::getInstance())
                    manager->enableRendering();
                // Ctrl is read at the moment the command runs, and turns the command from a final
                // render into a rebuilt preview.
                if (juce::ModifierKeys::getCurrentModifiers().isCtrlDown())
                {
                    // A fresh preview, whatever held rendering back.
                    RenderSuspendGuard::exchangeSuspendCount (0);
                    // Invalidating the source comes before the repaint and the refresh, so that
                    // the new preview does not start from the old source. Without an active object
                    // there is nothing to invalidate.
                    if (auto* active = getActiveObject())
                        active->invalidateSource();
                    if (viewportFrame != nullptr)
                        viewportFrame->repaint();
                    refreshPreview();
                }
                else
                {
                    startFinalRender();
                }
                break;
            case defaultLookAndFeel:
            {
                // Static because the library only keeps the pointer it is given and does not own
                // the object. A local one would leave every component drawing with a destroyed
                // look-and-feel.
                static juce::LookAndFeel_V4 libraryLookAndFeel;
                juce::LookAndFeel::setDefaultLookAndFeel (&libraryLookAndFeel);
                break;
            }
            case shinyLookAndFeel:
                break;
            case nativeTitleBar:
                if (mainWindow != nullptr)
                    mainWindow->setUsingNativeTitleBar (! mainWindow->isUsingNativeTitleBar());
                break;
            case classicLayout:
                // The order matters: switchToStandardLayoutMode does nothing while standardGUI is
                // null, so the layout has to be shown before its mode is chosen.
                showStandardLayout();
                switchToStandardLayoutMode (StandardGUI::modeClassic);
                break;
            case advancedLayout:
                showStandardLayout();
                switchToStandardLayoutMode (StandardGUI::modeAdvanced);
                break;
            case preferences:
            case renderSettings:
            {
                // Rendering stays suspended around the dialog (the guard of every command).
                ContentPreferencesHost host (*this);
                // Declared after the host, so it is destroyed first: the installation is taken
                // back while the host it refers to still exists.
                PreferencesHost::Scoped hostInstallation (host);
                // The dialog's result is a set of page bits. Either the render setup page or the
                // CMM page leads to new previews; with only other bits set, the pictures are left
                // as they are.
                if ((runPreferencesDialog (id == renderSettings ? 1 : -1) & (RenderSetupPage::pageBit | CMM::CMMSettingsPage::pageBit)) != 0)
                {
                    refreshPropertyPanePreview();
                    renderPreview();
                }
                break;
            }
            case newTextObject:
                addTextObject();
                break;
            case bringObjectForward:
            case sendObjectBackward:
            case duplicateObject:
            case deleteObject:
                // The browser is fetched again and may be null, in which case the command has no
                // effect. Each branch works on the browser's selected row, which is why
                // getCommandInfo asks for a selection.
                if (auto* objects = getObjectBrowser())
                {
                    if (id == bringObjectForward)
                        objects->moveSelectedObjectForward();
                    else if (id == sendObjectBackward)
                        objects->moveSelectedObjectBackward();
                    else if (id == duplicateObject)
                        objects->duplicateCurrentItem();
                    else
                        objects->deleteCurrentItem();
                }
                break;
            case CommandIds::resizeObject:
                // The quill:: prefix picks the function; the bare name is also a command id here.
                // The source is invalidated and the preview rendered only when the resize reports
                // true, so a cancelled or failed one costs no render.
                if (auto* active = getActiveObject())
                    if (quill::resizeObject (active, active->getSourceFilter(), 0))
                    {
                        active->invalidateSource();
                        renderPreview();
                    }
                break;
            case separatePanel:
                if (auto* pane = getPropertyPane())
                    pane->setExploded (! pane->isExploded());
                break;
            case showStyleBrowser:
                if (auto* pane = getPropertyPane())
                    pane->setStylesWindowVisible (! pane->isStylesWindowVisible());
                break;
            case showProperties:
                if (auto* pane = getPropertyPane())
                    pane->setPropertiesWindowVisible (! pane->isPropertiesWindowVisible());
                break;
            case showProjectBrowser:
                if (auto* pane = getPropertyPane())
                    pane->setProjectsWindowVisible (! pane->isProjectsWindowVisible());
                break;
            case undoHistory:
                ProjectLevelUndoHistoryDialog::show();
                break;
            case newImage:
            {
                {
                    // The inner block limits the saver to the image being opened, so the saver has
                    // ended before the repaint and the preview begin.
                    ProjectStateSaver step (TRANS ("New image"));
                    openImage ({}, true, TRANS ("New Image"));
                }
                if (viewportFrame != nullptr)
                    viewportFrame->repaint();
                refreshPreview();
                break;
            }
            case compositingGuide:
                addCompositingGuide (getLastGuideName());
                break;
            case undo:
            case redo:
                // Follows the choice made in getCommandInfo: painting steps first while the
                // painting tab can take one, then the project's. After three brush strokes, three
                // undos go to the painting and the fourth to the project, if no other painting
                // step is left.
                if (auto* control = layoutMode == LayoutMode::standard && getCurrentTab() == EditorTab::freehandPainting ? getBitmapEditorControl() : nullptr;
                    control != nullptr && (id == undo ? control->getUndoManager().canUndo() : control->getUndoManager().canRedo()))
                {
                    if (id == undo)
                        control->getUndoManager().undo();
                    else
                        control->getUndoManager().redo();
                }
                else if (auto* projectUndo = ProjectLevelUndo::getLiveInstance())
                {
                    // Undoing or redoing a project step can take a while, so the wait cursor spans
                    // it. The preview is rendered only when the call reports success.
                    juce::MouseCursor::showWaitCursor();
                    // Either way the project was replaced: its preview is rendered anew.
                    if (id == undo ? projectUndo->undoLastStep (true) : projectUndo->redo())
                        renderPreview();
                    juce::MouseCursor::hideWaitCursor();
                }
                break;
            case quickStartGuide:
                if (standardGUI != nullptr)
                {
                    // The guide lives in the viewport frame on the Compositing tab, so that tab
                    // has to be in front, or the switch would happen out of sight.
                    if (layoutMode == LayoutMode::standard && getCurrentTab() != EditorTab::compositing)
                        setCurrentEditorTab (EditorTab::compositing);
                    auto& frame = standardGUI->getViewportFrame();
                    // Read once, before it is changed, because the new mode depends on the old:
                    // guide becomes viewport, viewport becomes guide, and any other mode becomes
                    // nothing. Closing the guide here leaves the setting for showing it again
                    // untouched, unlike a click on its "dontshow" zone.
                    const int mode = frame.getMode();
                    frame.setMode (mode == ViewportFrame::guide ? ViewportFrame::viewport
                                   : mode == ViewportFrame::viewport ? ViewportFrame::guide : ViewportFrame::nothing);
                }
                break;
            case help:
            case webSite:
                openWebPage (homePageKey, defaultHomePage);
                break;
            case tutorials:
                openWebPage (tutorialPageKey, defaultTutorialPage);
                break;
            case copyPriorData:
                StyleDatabaseMerges::importPriorVersionData (this);
                break;
            case showDataFolder:
                // The data folder is found as the one that holds the main settings file, so the
                // two can't drift apart.
                showFolder (getMainSettingsFile().getParentDirectory());
                break;
            case checkForUpdates:
            case releaseNotes:
            case about:
                // The service is fetched anew and not assumed, because the application may have
                // taken it away since the menu was shown.
                if (auto* commands = HelpCommands::get())
                {
                    if (id == about)
                        commands->showAbout();
                    else if (id == releaseNotes)
                        commands->showReleaseNotes();
                    else
                        commands->checkForUpdates();
                }
                break;
            case CommandIds::loadImage:
                loadImage();
                break;
            case stock:
                addStockImage();
                break;
            case save:
                saveWithExtension ({});
                break;
            case CommandIds::newProject:
            case closeProject:
                // Closing a project means putting a new one in its place, so there is a project to
                // work on afterwards; both commands share the call.
                newProject (true, true);
                break;
            case CommandIds::openProject:
                openProjectWithDialog();
                break;
            case paste:
                pasteImage();
                break;
            case simpleLayout:
                showSimpleLayout();
                break;
            case freehandPainting:
            {
                const ScopedWaitCursor waitCursor;
                // Steps build on each other: the layout must exist before its mode is set, and the
                // mode comes before the tab is chosen.
                showStandardLayout();
                switchToStandardLayoutMode (StandardGUI::modeAdvanced);
                if (standardGUI != nullptr)
                {
                    setCurrentEditorTab (EditorTab::freehandPainting);
                    // The mark is taken from the tab that is really in front, not from the
                    // request. If the switch to the painting tab did not take place, it is set to
                    // false and no return to the simple layout is offered.
                    if (auto* control = getBitmapEditorControl())
                        control->setEnteredFromSimpleLayout (getCurrentTab() == EditorTab::freehandPainting);
                }
                // Comes last, when layout, tab and mark are settled, since the state of the
                // toolbar's commands depends on all three.
                if (toolbarController != nullptr)
                    toolbarController->update();
                break;
            }
            case returnToSimpleLayout:
                // The painting tab is left first, while the standard layout is still showing, and
                // the mark is cleared after that. The layout itself changes in the posted call,
                // once this command has returned and its guard is gone.
                if (layoutMode == LayoutMode::standard)
                    setCurrentEditorTab (EditorTab::compositing);
                if (auto* control = getBitmapEditorControl())
                    control->setEnteredFromSimpleLayout (false);
                juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<QuillContentComponent> (this)]
                {
                    // The content may have been destroyed before the posted call runs, which the
                    // safe pointer shows as null.
                    if (safe != nullptr)
                    {
                        safe->showSimpleLayout();
                        safe->resized();
                    }
                });
                break;
            case paintingEditorCommand:
                if (auto* control = getBitmapEditorControl())
                    control->invokeCommand (id);
                break;
            case updateStyle:
                updateLastLoadedStyle();
                break;
            case newStyle:
                if (auto* frame = standardGUI != nullptr ? standardGUI->getGraphEditorFrame() : nullptr; frame != nullptr && ! frame->isShowing())
                    standardGUI->showGraphEditorInCompositingArea();
                break;
            case saveCurrentStyle:
                runSaveCurrentStyle();
                break;
            case newLayer:
            case bringLayerForward:
            case sendLayerBackward:
            case duplicateLayer:
            case flattenLayers:
            case deleteLayer:
                // Without a layer browser neither the change nor the render happens. The
                // availability test in getCommandInfo does not ask for the browser, so this check
                // is needed.
                if (auto* layers = getLayerBrowser())
                {
                    if (id == newLayer)                 layers->newLayer (false);
                    else if (id == bringLayerForward)   layers->moveLayerUp();
                    else if (id == sendLayerBackward)   layers->moveLayerDown();
                    else if (id == duplicateLayer)      layers->duplicateLayer();
                    else if (id == flattenLayers)       layers->flattenLayers();
                    else                                layers->deleteLayer();
                    // One render serves all six commands, after the layers have changed.
                    renderPreview();
                }
                break;
            default:
                // Reached by an id that is registered but has no case above. Clearing the flag
                // makes perform return false, so the library can try the next command target.
                handled = false;
                break;
        }
    }

    // Tells whether a plug-in command can be offered now; getCommandInfo asks it each time it
    // fills in one of the three, so a render that starts or ends changes the answer at the next
    // refresh. A missing connection or viewport means no, and so does the painting tab.
    bool QuillContentComponent::hostMayTakeTheResult() const
    {
        // The host's session must be interactive and the viewport between renders.
        auto* host = PluginConnection::getInstance();
        auto* viewport = getViewport2D();
        if (host == nullptr || viewport == nullptr || getCurrentTab() == EditorTab::freehandPainting
            || host->getState() != PluginSessionState::invocationInProgress)
            return false;
        // Read once so that both comparisons see the same state. A preview in progress blocks the
        // host commands just as a final render does.
        const int status = viewport->getRenderStatus();
        return status != ViewportState::previewStarted && status != ViewportState::finalStarted;
    }

    // Exchanges the layout bits of the standard layout, stores the choice and lays the window out
    // again. The new mode has to be set before layOut, which would otherwise arrange the old one.
    void QuillContentComponent::switchToStandardLayoutMode (int modeBits)
    {
        // Switching from the simple layout comes with the simple layout itself.
        if (standardGUI == nullptr)
            return;
        // All three layout bits are cleared before the new one is added, so classic and advanced
        // are never set together. Other bits survive: advanced plus some other bit becomes classic
        // plus that same bit.
        const int mode = standardGUI->getLayoutMode() & ~(StandardGUI::modeLegacy | StandardGUI::modeClassic | StandardGUI::modeAdvanced);
        standardGUI->setLayoutMode (mode | modeBits);
        // Stores only the layout bits passed in, not the combined mode, so the other bits of the
        // moment don't end up in the settings.
        AppSettings::set ("layout", modeBits);
        standardGUI->layOut (1 | 2, false);
    }

    // Reads the setting at each call, so a changed address takes effect without a restart.
    void QuillContentComponent::openWebPage (const char* settingKey, const char* defaultAddress)
    {
        showWebPage (AppSettings::getString (settingKey, defaultAddress));
    }
}
