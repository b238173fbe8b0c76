/*
 * Gives each command and menu item of the main window a fixed integer. Most values stand alone,
 * while recent images and languages take a run of values each, where an item's place is its
 * identifier less the first of the run. The numbers have gaps and are written out one by one, so
 * adding or removing a name does not shift the others.
 */
#pragma once

namespace quill
{
    /** The identifiers of the main window's commands and of the menu items that are not commands. */
    namespace CommandIds
    {
        /* An unscoped enum based on int, so the names convert to int without a cast. The compiler
           accepts two names with the same value, so a new one must be checked against the list and
           both runs. */
        enum : int
        {
            newProject = 8192, openProject = 8193, recentProjects = 8194, save = 8195,
            closeProject = 8197, deleteSetup = 8198, pageSetup = 8199, print = 8200,
            pluginApply = 8201, pluginCancel = 8202, pluginApplyAndExit = 8203,
            stock = 8204, copy = 8205, cut = 8206, undoHistory = 8207, paste = 8208,
            undo = 8209, redo = 8210, newVariation = 8211, duplicateVariation = 8212, deleteVariation = 8213,
            loadImage = 8214, newTextObject = 8215, new25DItem = 8216,
            bringObjectForward = 8218, sendObjectBackward = 8219, duplicateObject = 8220, deleteObject = 8221,
            newImage = 8222, compositingGuide = 8223, resizeObject = 8224,
            newLayer = 8225, bringLayerForward = 8226, sendLayerBackward = 8227, duplicateLayer = 8228,
            flattenLayers = 8229, deleteLayer = 8230,
            newStyle = 8231, newStyleFromLayer = 8232, saveCurrentStyle = 8233, newStyleFromVariation = 8234,
            installStyles = 8235, brushManager = 8236, paletteManager = 8237, updateStyle = 8238,
            mergeStyleDatabase = 8241, autoArrange = 8242, render = 8243, renderSettings = 8244,
            abort = 8247, defaultLookAndFeel = 8248, shinyLookAndFeel = 8249, nativeTitleBar = 8250,
            classicLayout = 8251, advancedLayout = 8252, preferences = 8253, compositingGuideVisible = 8254,
            separatePanel = 8255, showStyleBrowser = 8256, showProperties = 8257, showProjectBrowser = 8258,
            help = 8259, tutorials = 8260, quickStartGuide = 8261, webSite = 8263, checkForUpdates = 8264,
            releaseNotes = 8268, about = 8269, copyPriorData = 8270, showDataFolder = 8271,
            zoomOneToOne = 8272, zoomIn = 8273, zoomOut = 8274, lockUnlock = 8275, useRenderArea = 8276,
            freehandPainting = 8277, returnToSimpleLayout = 8278, simpleLayout = 8279,
            /* Lies above the language run, which ends at 8391, and so out of sequence with its
               neighbours. */
            paintingEditorCommand = 8410,

            /* Ten values with both ends counted: 8280 is the first image, 8283 the fourth, 8289
               the tenth. */
            firstRecentImage = 8280, lastRecentImage = 8289,
            firstLanguage = 8291, lastLanguage = 8391
        };
    }
}
