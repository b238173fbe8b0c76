#include "tests/ui/stylebrowser/StyleBrowserTestSupport.h"

using namespace quill;
using namespace quill::test;

namespace
{
    RenderManager& manager() { return *RenderManager::getInstance(); }

    bool settle()
    {
        return runMessageLoopUntil ([] { return manager().getQueuedRequests().empty() && ! manager().hasCurrentItem(); }, 20000);
    }

    bool waitForState (SimpleGUIThumbnailModel& model, int state)
    {
        return runMessageLoopUntil ([&] { return model.getRenderState() == state; }, 20000);
    }
}

TEST_F (StyleBrowserTest, ARenderThroughTheQueueGoesFromQueuedToFinishedAndEqualsADirectRender)
{
    auto* node = addStyle ("Negative");
    ASSERT_NE (nullptr, node);
    SimpleGUIThumbnailModel::Ptr model (new SimpleGUIThumbnailModel (node, nullptr, 0));
    ModelEvents events;
    model->addListener (&events);

    auto picture = makePicture (64, 48);
    model->startRender (picture.get());
    EXPECT_EQ (SimpleGUIThumbnailModel::queued, model->getRenderState());
    EXPECT_TRUE (model->hasPrivateObject());

    // A model already rendering ignores a second start.
    model->startRender (picture.get());
    EXPECT_EQ (1, (int) manager().getQueuedRequests().size());

    manager().startThread();
    ASSERT_TRUE (waitForState (*model, SimpleGUIThumbnailModel::finished));
    ASSERT_TRUE (settle());

    auto expected = directRender (node, *picture);
    ASSERT_NE (nullptr, expected);
    auto finished = model->getFinishedImage();
    ASSERT_NE (nullptr, finished);
    EXPECT_EQ ("", differenceOf (*expected, *finished));
    auto shown = model->getDisplayImage();
    ASSERT_NE (nullptr, shown);
    EXPECT_EQ ("", differenceOf (*expected, *shown));
    EXPECT_GE (events.count ("image"), 2);   // at least one tile and the end

    // The private object goes with the render item: only rendering models hold a graph.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! model->hasPrivateObject(); }, 20000));

    // A reset goes back to 0 and keeps the finished picture on show until the next render.
    model->resetRender();
    EXPECT_EQ (SimpleGUIThumbnailModel::notRendered, model->getRenderState());
    EXPECT_EQ (1, events.count ("reset"));
    shown = model->getDisplayImage();
    ASSERT_NE (nullptr, shown);
    EXPECT_EQ ("", differenceOf (*expected, *shown));
    model->removeListener (&events);
}

TEST_F (StyleBrowserTest, CancelledRefusedAndStylelessRendersLeaveTheModelAtZero)
{
    auto* node = addStyle ("Negative");
    auto picture = makePicture (32, 32);

    {
        // Cancelled while queued: a reset takes the request out of the queue.
        SimpleGUIThumbnailModel::Ptr model (new SimpleGUIThumbnailModel (node, nullptr, 0));
        model->startRender (picture.get());
        ASSERT_EQ (SimpleGUIThumbnailModel::queued, model->getRenderState());
        model->resetRender();
        EXPECT_EQ (SimpleGUIThumbnailModel::notRendered, model->getRenderState());
        EXPECT_TRUE (manager().getQueuedRequests().empty());
        EXPECT_FALSE (model->hasPrivateObject());
        EXPECT_EQ (nullptr, model->getDisplayImage());
    }
    {
        // Refused by a blocked queue: renderQueued puts it back to 0.
        SimpleGUIThumbnailModel::Ptr model (new SimpleGUIThumbnailModel (node, nullptr, 0));
        manager().blockQueue();
        model->startRender (picture.get());
        manager().unblockQueue();
        EXPECT_EQ (SimpleGUIThumbnailModel::notRendered, model->getRenderState());
        EXPECT_FALSE (model->hasPrivateObject());
    }
    {
        // A folder node has no factory; no picture means nothing to do.
        SimpleGUIThumbnailModel::Ptr model (new SimpleGUIThumbnailModel (folder, nullptr, 0));
        model->startRender (picture.get());
        EXPECT_EQ (SimpleGUIThumbnailModel::notRendered, model->getRenderState());
        SimpleGUIThumbnailModel::Ptr styled (new SimpleGUIThumbnailModel (node, nullptr, 0));
        styled->startRender (nullptr);
        EXPECT_EQ (SimpleGUIThumbnailModel::notRendered, styled->getRenderState());
        EXPECT_TRUE (manager().getQueuedRequests().empty());
    }
}

TEST_F (StyleBrowserTest, TheStoredThumbnailShowsUntilARenderArrives)
{
    auto* node = addStyle ("Negative");
    SimpleGUIThumbnailModel::Ptr model (new SimpleGUIThumbnailModel (node, nullptr, 0));
    ModelEvents events;
    model->addListener (&events);
    EXPECT_EQ (nullptr, model->getDisplayImage());

    model->setStaticImageFrom();
    model->setStaticImageFrom();
    EXPECT_EQ (2, events.count ("image"));   // told in every case, loaded once
    auto shown = model->getDisplayImage();
    ASSERT_NE (nullptr, shown);
    EXPECT_EQ ("", differenceOf (*node->getItem()->getThumbnail(), *shown));
    model->removeListener (&events);
}

TEST_F (StyleBrowserTest, ManyModelsRenderingWhileTheyAreResetStayConsistent)
{
    // Render threads deliver tiles while the message thread resets and worker threads restart;
    // the locks keep one order (checked under the thread sanitizer).
    juce::ReferenceCountedArray<SimpleGUIThumbnailModel> models;
    for (int i = 0; i < 6; ++i)
        models.add (new SimpleGUIThumbnailModel (addStyle ("Style " + juce::String (i)), nullptr, 0));

    auto picture = makePicture (48, 40);
    manager().startThread();

    std::atomic<bool> stop { false };
    std::thread starter ([&]
    {
        while (! stop.load())
        {
            for (auto* m : models)
                m->startRender (picture.get());
            juce::Thread::sleep (1);
        }
    });

    for (int round = 0; round < 20; ++round)
    {
        runMessageLoopUntil ([] { return false; }, 5);
        for (auto* m : models)
        {
            m->getDisplayImage();
            if ((round + models.indexOf (m)) % 3 == 0)
                m->resetRender();
        }
    }

    stop = true;
    starter.join();
    // Whatever was cut short starts again (the strip's next pass) and every model finishes.
    ASSERT_TRUE (settle());
    for (auto* m : models)
        m->startRender (picture.get());
    for (auto* m : models)
        EXPECT_TRUE (waitForState (*m, SimpleGUIThumbnailModel::finished)) << m->getCaption();
    ASSERT_TRUE (settle());

    auto expected = directRender (models[0]->getNode(), *picture);
    for (auto* m : models)
    {
        auto finished = m->getFinishedImage();
        ASSERT_NE (nullptr, finished);
        EXPECT_EQ ("", differenceOf (*expected, *finished)) << m->getCaption();
    }
}

TEST_F (StyleBrowserTest, AResetDuringAStartLeavesTheModelAndTheQueueAgreeing)
{
    // A reset lands while a start is building the graph (the model already says queued), the
    // queue thread at rest: whichever ends up second decides, so a model back at 0 has no
    // request queued and no private object (a request left behind a 0 renders a graph that is
    // changed or freed under it), and a queued model has both.
    auto picture = makePicture (48, 40);
    SimpleGUIThumbnailModel::Ptr model (new SimpleGUIThumbnailModel (addStyle ("Negative"), nullptr, 0));

    for (int round = 0; round < 100; ++round)
    {
        std::atomic<bool> startReturned { false };
        std::thread starter ([&] { model->startRender (picture.get()); startReturned = true; });

        while (! startReturned.load() && model->getRenderState() != SimpleGUIThumbnailModel::queued)
            std::this_thread::yield();

        model->resetRender();
        starter.join();

        const bool requested = ! manager().getQueuedRequests().empty();
        ASSERT_EQ (requested, model->getRenderState() == SimpleGUIThumbnailModel::queued) << "round " << round;
        ASSERT_EQ (requested, model->hasPrivateObject()) << "round " << round;

        model->resetRender();
        ASSERT_TRUE (manager().getQueuedRequests().empty()) << "round " << round;
        ASSERT_FALSE (model->hasPrivateObject()) << "round " << round;
    }
}
