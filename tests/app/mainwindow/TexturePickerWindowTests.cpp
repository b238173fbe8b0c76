// The built-in texture source's row in the real main window's property page: "Browse" opens the
// graphic selector over the window, a pick changes the texture in one undoable step. The main
// window and the dialog painted together, texts in the pinned typeface.
// QUILL_UPDATE_GOLDENS=1 rewrites tests/data/mainwindow.

#include "tests/app/mainwindow/MainWindowFixture.h"
#include "document/undo/ProjectLevelUndo.h"
#include "filters/BuiltInFilter.h"
#include "filters/generators/BuiltInTextureSourceGenerator.h"
#include "tests/kit/GoldenImages.h"
#include "tests/kit/ScriptedDialogService.h"
#include "tests/kit/SharedDisplay.h"
#include "ui/graphicselector/GraphicSelectorBasedPropertyEditor.h"
#include "ui/graphicselector/GraphicSelectorWindows.h"
#include "ui/properties/PropertyPage.h"

namespace quill::test
{
    TEST_F (MainWindowTest, TheTextureRowsBrowseOpensTheSelectorAndAPickIsOneStep)
    {
        ScopedResourceSelectorModels models;
        ProjectLevelUndo::getInstance()->clearHistory();
        auto& main = open();
        ASSERT_TRUE (activateWindow (main));
        auto* page = content().getPropertyPage();
        ASSERT_NE (page, nullptr);

        GenericFilter::Ptr texture (constructBuiltInFilter<BuiltInTextureSourceGenerator, 97> ("Texture", ""));
        texture->getPropertyByName ("Texture")->asStringProperty()->setValue ("Canvas 01");
        page->setTarget (texture.get(), -1, 0);
        GraphicSelectorBasedPropertyEditor* picker = nullptr;
        for (int i = 0; i < page->getNumContainers() && picker == nullptr; ++i)
            if (auto* c = page->getContainer (i))
                if (auto* found = c->findChildWithID ("Texture"); found == nullptr)
                    for (auto* row : c->getChildren())
                        if (auto* deep = dynamic_cast<GraphicSelectorBasedPropertyEditor*> (row))
                            picker = deep;
        if (picker == nullptr)
        {
            std::function<GraphicSelectorBasedPropertyEditor* (juce::Component&)> search = [&] (juce::Component& c) -> GraphicSelectorBasedPropertyEditor*
            {
                if (auto* p = dynamic_cast<GraphicSelectorBasedPropertyEditor*> (&c))
                    return p;
                for (auto* child : c.getChildren())
                    if (auto* p = search (*child))
                        return p;
                return nullptr;
            };
            picker = search (*page);
        }
        ASSERT_NE (picker, nullptr);

        ScriptedDialogService dialogs;
        ScopedDialogService installed { dialogs };
        juce::Image shot;
        ScriptedDialogService::Answer answer;
        answer.showDialog = true;
        answer.action = [&]
        {
            juce::Component::SafePointer<GraphicSelector> selector (dynamic_cast<GraphicSelector*> (dialogs.getCalls().back().parent));
            ASSERT_NE (selector, nullptr);
            juce::MessageManager::callAsync ([&, selector]
            {
                if (selector == nullptr)
                    return;
                auto* frame = selector->findParentComponentOfClass<juce::DialogWindow>();
                selector->getGrid().selectItem (selector->getModel()->getCurrentCategory()->findItemByName ("Canvas_03"));
                if (frame != nullptr && prepareForSnapshot (*frame))
                {
                    // The main window under the dialog is painted too: nothing in it may draw a
                    // hover for the shared pointer (the Browse button just clicked).
                    movePointerOutOf (main);
                    // A triggered click shows its button down for a moment, however long the
                    // dialog it opened takes to appear: the picture shows it at rest.
                    picker->getBrowseButton().setState (juce::Button::buttonNormal);
                    shot = paintWindowOver (main, *frame);
                }
                selector->getOkButton().triggerClick();
            });
        };
        dialogs.addAnswer (std::move (answer));
        picker->getBrowseButton().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

        EXPECT_EQ (texture->getPropertyByName ("Texture")->asStringProperty()->getValue(), "Canvas 03");
        EXPECT_TRUE (ProjectLevelUndo::getInstance()->canUndo());
        ASSERT_TRUE (shot.isValid());
        expectMatchesGolden (XImage (shot), "mainwindow", "texture-selector-over-main-window", 6);
        page->setTarget (nullptr, -1, 0);
    }
}
