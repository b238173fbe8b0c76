// Resizing an object through the resize dialog as one undo step.

#include "document/ObjectResizing.h"
#include "model/sources/SourceFilter.h"
#include "model/LoadingExceptions.h"
#include "tests/document/UndoTestSupport.h"

namespace quill::test
{
    namespace
    {
        class ObjectResizing : public UndoTest
        {
        protected:
            ObjectResizing()
            {
                object = makeImage (makeFilledImage (40, 20, 0xff808080), 0, 0, "Photo");
                variation().addObject (object.get());
                source = dynamic_cast<SourceFilter*> (object->getGraphManager()->getSourceFilter());
            }

            double specWidth() const
            {
                double w, h, r; int unit; bool resample;
                source->getSizeSpec().get (w, h, r, unit, resample);
                return w;
            }

            /** A dialog that records what it was shown, answers 20 x 10 pixels without the
                canvas, and accepts as told. */
            static std::function<bool (ObjectResizeRequest&)> scriptedDialog (ObjectResizeRequest& seen, const bool& accept)
            {
                return [&seen, &accept] (ObjectResizeRequest& r)
                {
                    seen = r;
                    r.size.set (20, 10, 96, SizeSpec::pixel, true);
                    r.resizeCanvas = false;
                    return accept;
                };
            }

            Object2D::Ptr object;
            SourceFilter* source = nullptr;
        };
    }

    TEST_F (ObjectResizing, AcceptedDeclinedAndWithoutADialog)
    {
        ASSERT_NE (nullptr, source);
        const double before = specWidth();

        EXPECT_TRUE (resizeObject (object.get(), nullptr, 1)) << "no dialog: the load goes on";
        EXPECT_EQ (before, specWidth());
        EXPECT_FALSE (undo().canUndo());

        ObjectResizeRequest seen;
        bool accept = false;
        const ObjectResizeDialog::Scoped installed (scriptedDialog (seen, accept));

        EXPECT_FALSE (resizeObject (object.get(), nullptr, 1 | 4));
        EXPECT_EQ (before, specWidth());
        EXPECT_FALSE (undo().canUndo()) << "declining records no step";
        EXPECT_TRUE (seen.option);
        EXPECT_FALSE (seen.lastArgument);
        EXPECT_TRUE (seen.resizeCanvas) << "the only image offers to resize the canvas";
        EXPECT_EQ (40, seen.pixelWidth);

        accept = true;
        EXPECT_TRUE (resizeObject (object.get(), source, 2));
        EXPECT_EQ (20.0, specWidth());
        EXPECT_EQ ("Resize object [Photo]", undo().getUndoDescription());
        EXPECT_TRUE (seen.lastArgument);
    }

    TEST_F (ObjectResizing, AVariationReplacedWhileTheDialogIsOpenIsNotTheCanvasResized)
    {
        // The dialog's modal loop can open a file handed over by another start, which replaces
        // the project's variations: the one looked up before the dialog is gone after it (the
        // address checker found the canvas resized through it), and the new one does not hold
        // the object, so its canvas stays as it is.
        ASSERT_NE (nullptr, source);
        const int canvasWidth = canvas().getWidth();
        const ObjectResizeDialog::Scoped installed ([this] (ObjectResizeRequest& r)
        {
            EXPECT_TRUE (r.resizeCanvas);
            r.size.set (20, 10, 96, SizeSpec::pixel, true);
            const juce::XmlElement empty ("project");
            EXPECT_EQ (0, project->loadFromXml (empty, false));
            return true;
        });

        EXPECT_TRUE (resizeObject (object.get(), source, 0));
        ASSERT_EQ (0, variation().getNumObjects()) << "the variations were replaced";
        EXPECT_EQ (20.0, specWidth()) << "the object itself takes the size";
        EXPECT_EQ (canvasWidth, canvas().getWidth());
    }

    TEST_F (ObjectResizing, ANewPictureAsksThroughItsObjectAndADeclineAbortsTheLoad)
    {
        ASSERT_NE (nullptr, source);
        const double before = specWidth();
        // Without a dialog the load goes on untouched.
        EXPECT_NO_THROW (source->notifyListenersImageNeedsSizing());
        EXPECT_EQ (before, specWidth());

        bool accept = false;
        ObjectResizeRequest seen;
        const ObjectResizeDialog::Scoped installed (scriptedDialog (seen, accept));

        EXPECT_THROW (source->notifyListenersImageNeedsSizing(), LoadingAbortedException);
        EXPECT_EQ (before, specWidth());
        EXPECT_FALSE (undo().canUndo());
        EXPECT_TRUE (seen.option);
        EXPECT_TRUE (seen.lastArgument);

        accept = true;
        object->setPosX (-300);
        EXPECT_NO_THROW (source->notifyListenersImageNeedsSizing());
        EXPECT_EQ (20.0, specWidth());
        EXPECT_EQ ("Resize object [Photo]", undo().getUndoDescription());
        EXPECT_NE (-300.0f, object->getX()) << "centred afterwards";
        EXPECT_EQ ("Photo", object->getName()) << "a picture without a file keeps the name";
    }
}
