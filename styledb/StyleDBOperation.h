#pragma once

namespace quill
{
    /** The operations a node of the style database permits: the style browser offers one menu entry
        per set bit and uses the bit as the entry's command. */
    namespace StyleDBOperation
    {
        enum : int
        {
            AddChildCategory        = 0x1,
            DeleteCategory          = 0x2,
            EditCategory            = 0x4,
            AddBuiltInFilters       = 0x20,
            Install                 = 0x200,
            MoveTo                  = 0x1000,
            SendShortcutToFavorites = 0x2000,
            SendShortcutTo          = 0x4000,
            DeleteStyle             = 0x8000,
            DeletePreset            = 0x10000,
            DeleteShortcut          = 0x20000,
            DeleteBuiltInFilter     = 0x40000,
            UpdateIdInStyleXml      = 0x1000000,
            SaveStyleToFile         = 0x2000000,
            Apply                   = 0x4000000,
            EditStyleProperties     = 0x20000000,

            /** Any of these lets the Delete key act on a node. */
            AnyDelete               = DeleteCategory | DeleteStyle | DeletePreset | DeleteShortcut | DeleteBuiltInFilter
        };

        static_assert (AnyDelete == 0x78002);

        /** The menu text of one bit; empty for Apply and for anything that is not one bit. */
        const char* getMenuText (int operation) noexcept;
    }
}
