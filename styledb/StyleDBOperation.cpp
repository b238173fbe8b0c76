/*
 * Translates an operation code into the text shown for it in a menu, through a single switch that
 * keeps no state.
 */
#include "styledb/StyleDBOperation.h"

namespace quill
{
    // The result points to a string literal, so it stays valid for the whole run and must not be
    // freed.
    const char* StyleDBOperation::getMenuText (int operation) noexcept
    {
        switch (operation)
        {
            case AddChildCategory:          return "Add Child Category...";
            case DeleteCategory:            return "Delete Category";
            case EditCategory:              return "Edit Category";
            case AddBuiltInFilters:         return "Add new built in filters here";
            case Install:                   return "Install...";
            case MoveTo:                    return "Move to";
            case SendShortcutToFavorites:   return "Send shortcut to favorites";
            case SendShortcutTo:            return "Send shortcut to ...";
            case DeleteStyle:               return "Delete Style";
            case DeletePreset:              return "Delete Preset";
            case DeleteShortcut:            return "Delete Shortcut";
            case DeleteBuiltInFilter:       return "Delete Built-in Filter";
            case UpdateIdInStyleXml:        return "Update the ID in the style XML";
            case SaveStyleToFile:           return "Save style to file...";
            case EditStyleProperties:       return "Edit style properties...";
            // The parameter is a plain int, so a value outside the listed cases can arrive; it
            // yields an empty text and never a null pointer.
            default:                        return "";
        }
    }
}
