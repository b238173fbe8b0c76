#include "painters/bitmap/BitmapBrushPainters.h"
#include "brushes/engine/MyPaintInterfaces.h"
#include "brushes/library/BitmapBrushes.h"
#include "foundation/BlendModes.h"
#include "foundation/BrushCache.h"
#include "foundation/FileFinder.h"
#include "foundation/FolderHelpers.h"
#include "foundation/ImageFile.h"
#include "kernels/BrushStrokeKernels.h"
#include "kernels/ColouringKernels.h"
#include "kernels/ColourToneKernels.h"
#include "model/macro/IMacroRecorder.h"
#include "painting/BitmapEditorToolFactory.h"
#include "painting/PaintToolCreators.h"
#include "painters/mypaint/MybBrushReader.h"
#include "painters/bitmap/MyPaintBrushPainter.h"
#include "painting/PaintingActions.h"
#include "ui/editor/ToolContext.h"
#include "core/Log.h"

namespace quill
{
    namespace
    {
        const juce::String paintTools ("Paint Tools");
        constexpr float pi = juce::MathConstants<float>::pi;
        constexpr int eraseMode = 27;

        juce::Rectangle<float> toFloat (juce::Rectangle<int> r)  { return r.toFloat(); }
    }

    juce::Rectangle<int> getVisibleBounds (const XImage& image)
    {
        int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
        if (! image.hasData())
            return {};
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto* line = image.getLine (y);
            for (int x = 0; x < image.getWidth(); ++x)
                if ((line[x] >> 24) != 0)
                {
                    x0 = juce::jmin (x0, x); x1 = juce::jmax (x1, x);
                    y0 = juce::jmin (y0, y); y1 = juce::jmax (y1, y);
                }
        }
        return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }

    //==============================================================================
    BitmapBrushPainterTool::BitmapBrushPainterTool (int type, const juce::String& tool)
        : brushType (type), toolName (tool)
    {
        name = tool;
        dragModifier = std::make_unique<DragModifierHandler> (*this);
        setFlags (suspendable | takesRightButton | takesTablet);   // 0xA4
    }

    BitmapBrushPainterTool::~BitmapBrushPainterTool() = default;

    float BitmapBrushPainterTool::random() noexcept
    {
        // Values 0..32767 over 32767: [0, 1] with both ends, as the brushes were tuned with.
        return (float) ((generator.nextInt() >> 8) & 0x7fff) / 32767.0f;
    }

    BitmapBrushPainterTool::Tip* BitmapBrushPainterTool::currentTip() const
    {
        if (replayingTip != nullptr)
            return replayingTip;
        if (tips.empty())
            return nullptr;
        return const_cast<Tip*> (&tips[(size_t) juce::jlimit (0, (int) tips.size() - 1, current)]);
    }

    //==============================================================================
    void BitmapBrushPainterTool::mouseDown (const PenMouseEvent& e)
    {
        dragModifier->handleMouseEvent (e);
        Tool::mouseDown (e);
    }

    void BitmapBrushPainterTool::mouseDrag (const PenMouseEvent& e)
    {
        dragModifier->handleMouseEvent (e);
        Tool::mouseDrag (e);
    }

    void BitmapBrushPainterTool::mouseMove (const PenMouseEvent& e)
    {
        if (cursor != nullptr)
        {
            cursor->setAngle (baseAngle);
            cursor->moveTo (toCanvas (e.position()));
        }
    }

    void BitmapBrushPainterTool::mouseEnter (const PenMouseEvent& e)
    {
        if (cursor != nullptr)
        {
            cursor->setVisible (true);
            mouseMove (e);
        }
    }

    void BitmapBrushPainterTool::mouseExit (const PenMouseEvent&)
    {
        if (cursor != nullptr)
        {
            cursor->setVisible (false);
            cursor->refresh();
        }
    }

    void BitmapBrushPainterTool::activate()
    {
        settingsChanged (0, nullptr);
    }

    void BitmapBrushPainterTool::deactivate()
    {
        if (cursor != nullptr && context != nullptr)
            context->removeDisplayObject (cursor.get());
        cursor = nullptr;
    }

    void BitmapBrushPainterTool::rebuildCursor()
    {
        auto* tip = currentTip();
        if (context == nullptr || tip == nullptr || tip->source == nullptr)
            return;
        if (cursor == nullptr)
        {
            cursor = new BitmapCursor();
            context->addDisplayObject (cursor.get());
        }
        if (colourAndScaleTip (*tip, juce::Colours::black, juce::roundToInt (tip->width), juce::roundToInt (tip->height)))
            cursor->setSize (params.getFloat ("brushSize", 0.0f), tip->dab.get(), true);
        cursor->setAngle (getAngleType() == 0 ? baseAngle : 0.0f);
    }

    void BitmapBrushPainterTool::readCommonParameters()
    {
        spacing = params.getFloat ("spacing", 1.0f);
        baseAngle = params.getFloat ("baseAngle", 0.0f);
        if (getAngleType() == 0 && cursor != nullptr)
            cursor->setAngle (baseAngle);

        if (params.getInt ("cloningMode", 0) == 9)
            cloneSource = nullptr;
    }

    void BitmapBrushPainterTool::takePalette()
    {
        palette = params.getBool ("usepalette", false) ? parsePaintPalette (params.getString ("palette", {})) : nullptr;
    }

    XPalette::Ptr parsePaintPalette (const juce::String& text)
    {
        auto palette = XPalette::createFromXmlText (text);
        if (palette == nullptr)
        {
            const auto colours = XPalette::colourListFromText (text);
            if (colours.size() >= 2)
                palette = XPalette::createFromColours (colours);
        }
        if (palette != nullptr && palette->hasLessThanTwoColours())
            palette = nullptr;
        return palette;
    }

    void BitmapBrushPainterTool::settingsChanged (int code, IPropertySet* source)
    {
        if (auto* values = dynamic_cast<BITMAPEDITORUSERPARAMS*> (source); code == 20001 && values != nullptr)
            params.assignFrom (*values);
        else if (context != nullptr)
            context->getUserParameters (paintTools, params);
        readCommonParameters();
        takePalette();
        if (code == 1001 || code == 20001)
            releaseTips();   // a forced reload
        prepareTips (false);
        rebuildCursor();
    }

    //==============================================================================
    void BitmapBrushPainterTool::setBaseAngle (float angle)
    {
        baseAngle = angle;
        if (context != nullptr)
            context->setBaseAngle (angle, 0);
        if (cursor != nullptr)
            cursor->setAngle (angle);
    }

    void BitmapBrushPainterTool::setBrushSize (float size)
    {
        if (context != nullptr)
            context->setBrushSizeInFinalImage (size, 0);
        params.setFloat ("brushSizeInFinalImageSys", size);
        rebuildCursor();
    }

    float BitmapBrushPainterTool::getBrushSize() const
    {
        return params.getFloat ("brushSizeInFinalImageSys", 0.0f);
    }

    int BitmapBrushPainterTool::getAngleType() const
    {
        return params.getInt ("angleType", 0);
    }

    int BitmapBrushPainterTool::getPressureSmoothing()
    {
        return params.getInt ("tabletproperties.pressuresmoothing", 0);
    }

    int BitmapBrushPainterTool::getSamplingInterval()
    {
        return params.getInt ("tabletproperties.samplingfrequency", 0);
    }

    float BitmapBrushPainterTool::nextSizeStep (float s, int d) noexcept
    {
        struct Row { double threshold, step; };
        static constexpr Row rows[] = { { 20.0, 1.0 }, { 100.0, 5.0 }, { 2147483648.0, 10.0 } };
        auto rowOf = [d] (double size)
        {
            for (int i = 0; i < 3; ++i)
                if (d < 0 ? size < rows[i].threshold + 0.01 : size < rows[i].threshold - 0.01)
                    return i;
            return 2;
        };
        const int row = rowOf (s);
        const double next = s + d * rows[row].step;
        const int newRow = rowOf (next);
        if (newRow == row)
            return (float) next;
        return (float) (d < 0 ? rows[newRow].threshold : rows[row].threshold);
    }

    bool BitmapBrushPainterTool::keyPressed (const juce::KeyPress& key)
    {
        const auto mods = key.getModifiers();
        if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
            return false;
        const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
        if (c == 'd' || c == 'f')
        {
            const float s = getBrushSize();
            const float next = c == 'd' ? juce::jmax (nextSizeStep (s, -1), params.getFloat ("minSize", 0.0f))
                                        : juce::jmin (nextSizeStep (s, +1), params.getFloat ("maxSize", 0.0f));
            setBrushSize (next);
            if (cursor != nullptr && ! cursor->isVisible() && canvas != nullptr)
            {
                cursor->setVisible (true);
                cursor->moveTo ({ canvas->getWidth() * 0.5f, canvas->getHeight() * 0.5f });
            }
            return true;
        }
        if (c == 's' || c == 'a')
        {
            const float t = juce::jlimit (0.0f, 1.0f, params.getFloat ("transparency", 0.0f) + (c == 's' ? 0.1f : -0.1f));
            if (context != nullptr)
                context->setTransparency (t, 0);
            params.setFloat ("transparency", t);
            return true;
        }
        return false;
    }

    void BitmapBrushPainterTool::applyAngleCommand (int id)
    {
        if (id == 1001)
            baseAngle = 0.0f;
        else if (id == 1002)
            baseAngle = DragModifierHandler::nextAngleStep (baseAngle);
        else if (id == 1003)
            baseAngle = baseAngle <= 0.01f ? -pi / 4 : std::ceil ((baseAngle - 0.01f) / (pi / 4) - 1.0f) * (pi / 4);
        else
            return;
        if (cursor != nullptr)
            cursor->setAngle (baseAngle);
        rotateDab (baseAngle);
    }

    bool BitmapBrushPainterTool::showToolMenu()
    {
        juce::PopupMenu menu;
        if (std::abs (baseAngle) >= 0.01f)
        {
            menu.addItem (1001, "Reset angle");
            menu.addSeparator();
        }
        menu.addItem (1002, brushType == 4 ? "Rotate to the next 45 degree stop" : juce::String (juce::CharPointer_UTF8 ("Rotate to the next 45\xc2\xb0 stop")));
        menu.addItem (1003, brushType == 4 ? "Rotate to the next 45 degree stop to the left" : juce::String (juce::CharPointer_UTF8 ("Rotate to the next 45\xc2\xb0 stop to the left")));
        Tool::Ptr self (this);   // the tool lives until the menu answers
        menu.showMenuAsync ({}, [self] (int id) { static_cast<BitmapBrushPainterTool*> (self.get())->applyAngleCommand (id); });
        return true;
    }

    void BitmapBrushPainterTool::rightMouseDown (const PenMouseEvent& e)
    {
        if (e.mods().isShiftDown())
            setBaseAngle (e.mods().isCtrlDown() ? DragModifierHandler::previousAngleStep (baseAngle)
                                                : DragModifierHandler::nextAngleStep (baseAngle));
        canvasMouseDrag (toCanvas (e.position()));
    }

    void BitmapBrushPainterTool::rightMouseUp (const PenMouseEvent& e)
    {
        canvasMouseDrag (toCanvas (e.position()));
    }

    //==============================================================================
    bool BitmapBrushPainterTool::colourAndScaleTip (Tip& tip, juce::Colour colour, int w, int h)
    {
        if (tip.source == nullptr)
            return false;
        w = juce::jmax (w, 4);
        h = juce::jmax (h, 4);
        if (tip.scaled == nullptr || tip.scaled->getWidth() != w || tip.scaled->getHeight() != h)
        {
            tip.scaled = tip.source->createCopy (w, h, juce::Graphics::mediumResamplingQuality, nullptr);
            tip.dab = nullptr;
            if (tip.scaled == nullptr)
                return false;
        }
        if (tip.dab == nullptr)
            tip.dab = std::make_unique<XImage> (w, h, false);
        colorizeStamp (tip.dab.get(), colour, tip.scaled.get(), 1);
        return true;
    }

    bool BitmapBrushPainterTool::colourAndScale (juce::Colour colour, bool withScale)
    {
        auto* tip = currentTip();
        if (tip == nullptr || tip->source == nullptr)
        {
            writeToLog (toolName.removeCharacters (" ") + "Tool::colorizeAndScaleBrush failed");
            return false;
        }
        const float k = withScale ? sizeScale : 1.0f;
        const float w = juce::jmax (k * tip->width, 4.0f), h = juce::jmax (k * tip->height, 4.0f);
        if (! std::isfinite (w) || ! std::isfinite (h) || w > 65536.0f || h > 65536.0f)
        {
            writeToLog ("MultiBrushPainterTool::colorizeAndScaleBrush failed due to illegal brush size ["
                        + juce::String (w) + "][" + juce::String (h) + "]");
            return false;
        }
        return colourAndScaleTip (*tip, colour, (int) w, (int) h);
    }

    bool BitmapBrushPainterTool::rotateDab (float angle)
    {
        auto* tip = currentTip();
        if (tip == nullptr || tip->dab == nullptr)
            return false;
        const float turns = angle / (2 * pi);
        if (std::abs (turns - std::round (turns)) < 1.0e-6f)
            rotatedDab = nullptr;   // no turn: the dab itself is stamped
        else
            rotatedDab = rotateImage (*tip->dab, angle);
        return true;
    }

    const XImage* BitmapBrushPainterTool::stampImage() const
    {
        if (rotatedDab != nullptr)
            return rotatedDab.get();
        auto* tip = currentTip();
        return tip != nullptr ? tip->dab.get() : nullptr;
    }

    //==============================================================================
    XImage* BitmapBrushPainterTool::cloningSource()
    {
        if (cloneSource == nullptr && context != nullptr)
            cloneSource = context->getCloningSourceData (params.getInt ("cloningsource", 0));
        return cloneSource;
    }

    juce::Colour getClampedSourceColour (const XImage* source, juce::Point<float> p)
    {
        if (source == nullptr || ! source->hasData() || source->getWidth() < 1 || source->getHeight() < 1)
            return juce::Colour ((juce::uint32) 0);
        const int x = juce::jlimit (0, source->getWidth() - 1, juce::roundToInt (p.x));
        const int y = juce::jlimit (0, source->getHeight() - 1, juce::roundToInt (p.y));
        return source->getPixelAt (x, y);
    }

    juce::Colour BitmapBrushPainterTool::sourceColourAt (juce::Point<float> p) const
    {
        return getClampedSourceColour (cloneSource, p);
    }

    juce::Colour BitmapBrushPainterTool::dabColour (juce::Point<float> p)
    {
        const int mode = params.getInt ("cloningMode", 0);
        juce::Colour c ((juce::uint32) 0);
        if (mode == 9)
        {
            c = params.getColour ("brushcolor", juce::Colours::black);
            if (palette != nullptr)
                c = findNearestPaletteColour (c, palette->getColours(), false);
            return c;
        }
        if (mode != 10 && mode != 11)
            return c;

        cloningSource();
        c = sourceColourAt (mode == 10 ? startPoint : p);
        if (palette != nullptr)
            c = findNearestPaletteColour (c, palette->getColours(), false);
        adjustColourHueSaturationLightness (c, 0, params.getInt ("saturation", 0), 0, false);
        adjustColourBrightnessContrast (c, 0, params.getInt ("contrast", 0));
        return c;
    }

    float BitmapBrushPainterTool::jitterHue (float hue, float j, float r) noexcept
    {
        hue += (2.0f * r - 1.0f) * 0.2f * j;
        hue -= std::floor (hue);
        return hue;
    }

    juce::Colour BitmapBrushPainterTool::jitterColour (juce::Colour c)
    {
        const float hj = params.getFloat ("huejitter", 0.0f), sj = params.getFloat ("saturationjitter", 0.0f),
                    vj = params.getFloat ("brightnessjitter", 0.0f);
        if (hj <= 0.01f && sj <= 0.01f && vj <= 0.01f)
            return c;
        float h = c.getFloatRed(), s = c.getFloatGreen(), v = c.getFloatBlue();
        rgbToHsvFloat (h, s, v);
        if (hj > 0.01f)
            h = jitterHue (h, hj, random());
        if (sj > 0.01f)
            s = juce::jlimit (0.0f, 1.0f, s + (2.0f * random() - 1.0f) * sj);
        if (vj > 0.01f)
            v = juce::jlimit (0.0f, 1.0f, v + (2.0f * random() - 1.0f) * vj);
        const auto rgb = juce::Colour::fromHSV (h, s, v, 1.0f);
        return juce::Colour ((juce::uint8) (int) (255.0f * rgb.getFloatRed()), (juce::uint8) (int) (255.0f * rgb.getFloatGreen()),
                             (juce::uint8) (int) (255.0f * rgb.getFloatBlue()), c.getAlpha());
    }

    float BitmapBrushPainterTool::strokeDirection (juce::Point<float> a, juce::Point<float> b) noexcept
    {
        const float dx = b.x - a.x, dy = b.y - a.y;
        if (std::abs (dy) < 0.01f)
            return 0.0f;
        if (std::abs (dx) < 0.01f)
            return pi / 2;
        float d = std::atan (dy / dx);
        if ((dx > 0 && dy > 0) || (dx < 0 && dy < 0))
            d += pi;   // kept as the brushes were drawn with: differs from atan2 by pi on downward strokes
        return d;
    }

    float BitmapBrushPainterTool::typeZeroAngle() const
    {
        return params.getFloat ("baseAngle", 0.0f);
    }

    float BitmapBrushPainterTool::dabAngle (juce::Point<float> p)
    {
        switch (getAngleType())
        {
            case 0: return brushType == 4 ? baseAngle : typeZeroAngle();
            case 1: return params.getFloat ("baseAngle", 0.0f) + strokeDirection (segment.getStart(), segment.getEnd()) - pi / 2;
            case 2:
            {
                if (cloningSource() == nullptr)
                    return angleWithoutSource();
                const auto ref = sourceColourAt (p);
                if (ref.getAlpha() == 0)
                    return 0.0f;
                const float L = params.getFloat ("brushSize", 0.0f) + params.getFloat ("baseAngle", 0.0f);
                int best = 0;
                juce::int64 bestCost = std::numeric_limits<juce::int64>::max();
                for (int i = 0; i < 30; ++i)
                {
                    const float a = (float) i * pi / 30.0f;
                    const juce::Point<float> dir (std::cos (a), std::sin (a));
                    const auto from = p - dir * (L * 0.5f);
                    juce::int64 cost = 0;
                    for (int k = 0; (float) k < L; ++k)
                    {
                        const auto q = from + dir * (float) k;
                        const auto c = sourceColourAt (q);
                        if (c.getAlpha() == 0)
                            cost += 195075;
                        else
                        {
                            const int dr = c.getRed() - ref.getRed(), dg = c.getGreen() - ref.getGreen(), db = c.getBlue() - ref.getBlue();
                            cost += dr * dr + dg * dg + db * db;
                        }
                    }
                    if (cost < bestCost)
                    {
                        bestCost = cost;
                        best = i;
                    }
                }
                return (float) best * pi / 30.0f + pi / 2;
            }
            default: return 0.0f;
        }
    }

    float BitmapBrushPainterTool::jitterAngle (float a)
    {
        const float j = params.getFloat ("anglejitter", 0.0f);
        return j > 0.01f ? a + (2 * pi * random() - pi) * j : a;
    }

    float BitmapBrushPainterTool::mapPressure (float p, float inMin, float inMax, float outMin, float outMax) noexcept
    {
        if (inMax == inMin)
            return outMin;
        p = juce::jlimit (juce::jmin (inMin, inMax), juce::jmax (inMin, inMax), p);
        return (p - inMin) / (inMax - inMin) * (outMax - outMin) + outMin;
    }

    void BitmapBrushPainterTool::computeSize()
    {
        const float base0 = sizeBase();
        if (base0 <= 0.0f)
        {
            sizeScale = 1.0f;
            return;
        }
        float base = base0;
        if ((penFlags() & 1) != 0 && params.getInt ("tabletproperties.pressurehandling", 0) == 1)
            base *= mapPressure (getLastPenValues().pressure, params.getFloat ("tabletproperties.inputmin", 0.0f),
                                 params.getFloat ("tabletproperties.inputmax", 0.0f), params.getFloat ("tabletproperties.sizeoutputmin", 0.0f),
                                 params.getFloat ("tabletproperties.sizeoutputmax", 0.0f));
        float size = base;
        const float j = params.getFloat ("sizejitter", 0.0f);
        if (j > 0.01f)
        {
            size = base + (2.0f * random() - 1.0f) * base * j;
            if (limitsJitteredSize())
                size = juce::jmax (size, 1.0f);
        }
        sizeScale = size / base0;
    }

    float BitmapBrushPainterTool::extentAt (float a) const
    {
        auto* tip = currentTip();
        if (tip == nullptr)
            return 0.0f;
        const auto& c = tip->content;
        const juce::Point<float> corners0[4] = { { c.getX(), c.getY() }, { c.getRight(), c.getY() },
                                                 { c.getRight(), c.getBottom() }, { c.getX(), c.getBottom() } };
        const float ca = std::cos (a), sa = std::sin (a);
        juce::Point<float> corners[4];
        for (int i = 0; i < 4; ++i)
        {
            const auto r = corners0[i] - juce::Point<float> (tip->width / 2, tip->height / 2);
            corners[i] = juce::Point<float> (r.x * ca - r.y * sa, r.x * sa + r.y * ca) * sizeScale;
        }
        const auto dir = segment.getEnd() - segment.getStart();
        const float len = dir.getDistanceFromOrigin();
        if (len <= 0.0f)
            return tip->width;
        const auto u = dir / len;
        for (int i = 0; i < 4; ++i)
        {
            const auto p = corners[i], q = corners[(i + 1) % 4];
            const auto e = q - p;
            const float cross = u.x * e.y - u.y * e.x;
            if (std::abs (cross) < 0.0001f)
                continue;
            // The line through the centre along u meets the edge's line at t along u.
            const float t = (p.x * e.y - p.y * e.x) / cross;
            const auto hit = u * t;
            const auto box = juce::Rectangle<float>::leftTopRightBottom (juce::jmin (p.x, q.x), juce::jmin (p.y, q.y),
                                                                          juce::jmax (p.x, q.x), juce::jmax (p.y, q.y)).expanded (0.01f);
            if (box.contains (hit) || (hit.x >= box.getX() && hit.x <= box.getRight() && hit.y >= box.getY() && hit.y <= box.getBottom()))
                return std::abs (t);
        }
        return tip->width;
    }

    float BitmapBrushPainterTool::opacity (bool click)
    {
        float o = params.getFloat ("transparency", 0.0f);
        if ((penFlags() & 1) != 0 && params.getInt ("tabletproperties.pressurehandling", 0) == 2)
            o = juce::jlimit (0.01f, 1.0f, o * mapPressure (getLastPenValues().pressure, params.getFloat ("tabletproperties.inputmin", 0.0f),
                                                         params.getFloat ("tabletproperties.inputmax", 0.0f),
                                                         params.getFloat ("tabletproperties.transparencyoutputmin", 0.0f),
                                                         params.getFloat ("tabletproperties.transparencyoutputmax", 0.0f)));
        const float j = params.getFloat ("opacityjitter", 0.0f);
        if (j > 0.01f)
        {
            o += (2.0f * random() - 1.0f) * j;
            return click ? juce::jlimit (0.0f, 1.0f, o) : (o > 1.0f ? 1.0f : (o <= 0.01f ? 0.01f : o));
        }
        return juce::jmax (o, 0.01f);
    }

    bool BitmapBrushPainterTool::stampDab (juce::Point<float> p, float o, juce::Rectangle<float>& repaint)
    {
        const auto* image = stampImage();
        if (image == nullptr || canvas == nullptr)
            return false;
        const int w = image->getWidth(), h = image->getHeight();
        const juce::Rectangle<int> dab (juce::roundToInt (p.x - w / 2.0f), juce::roundToInt (p.y - h / 2.0f), w, h);
        const auto clipped = dab.getIntersection (canvasBounds);
        if (clipped.isEmpty())
        {
            painting |= 2;
            return false;
        }
        if ((painting & 2) != 0)
        {
            painting &= ~2;
            if (recorder != nullptr)
                recorder->recordStartSubsegment (p.x, p.y);
        }
        repaint = repaint.isEmpty() ? toFloat (dab) : repaint.getUnion (toFloat (dab));
        strokeBounds = strokeBounds.isEmpty() ? clipped : strokeBounds.getUnion (clipped);

        if (scratch == nullptr || scratch->getWidth() < clipped.getWidth() || scratch->getHeight() < clipped.getHeight())
            scratch = std::make_unique<XImage> (juce::jmax (clipped.getWidth(), scratch != nullptr ? scratch->getWidth() : 0),
                                                juce::jmax (clipped.getHeight(), scratch != nullptr ? scratch->getHeight() : 0), false);
        copyImageArea (scratch.get(), 0, 0, image, clipped.getX() - dab.getX(), clipped.getY() - dab.getY(),
                       clipped.getWidth(), clipped.getHeight(), nullptr);

        const int mode = ((penFlags() & 2) != 0 || params.getBool ("brush.eraser", false)) ? eraseMode
                                                                                          : params.getInt ("brush.blendingmode", 25);
        blendImages (canvas, scratch.get(), clipped.getX(), clipped.getY(), mode == 0 ? 25 : mode, o * 100.0f, nullptr,
                     clipped.getWidth(), clipped.getHeight());
        ++dabCount;
        return true;
    }

    void BitmapBrushPainterTool::fillSample (float a, juce::Colour colour, float o)
    {
        const auto* tip = currentTip();
        const float w = tip != nullptr ? tip->width : 0.0f, h = tip != nullptr ? tip->height : 0.0f;
        sample.set (w * sizeScale, h * sizeScale, o, a, params.getInt ("cloningMode", 0), brushType == 4 ? current : -1, 25);
        sample.blendingMode = params.getInt ("brush.blendingmode", 25);
        sample.setColour (colour);
        sample.eraser = (penFlags() & 2) != 0 || params.getBool ("brush.eraser", false);
    }

    void BitmapBrushPainterTool::repaintBox (juce::Rectangle<float> r)
    {
        if (! r.isEmpty() && context != nullptr)
            repaintCanvasArea (r.getX() - 2, r.getY() - 2, r.getRight() + 2, r.getBottom() + 2, nullptr, 0, false);
    }

    void BitmapBrushPainterTool::clickDab (juce::Point<float> p, float angle)
    {
        const int type = getAngleType();
        float a = type == 0 ? (brushType == 4 ? baseAngle : params.getFloat ("baseAngle", 0.0f))
                : type == 2 ? (cloningSource() != nullptr ? dabAngle (p) : angleWithoutSource())
                : type == 1 ? angle : 0.0f;
        a = jitterAngle (a);
        chooseTip();
        const auto colour = jitterColour (dabColour (p));
        computeSize();
        if (! colourAndScale (colour, true) || ! rotateDab (a))
            return;
        const float o = opacity (true);
        juce::Rectangle<float> repaint;
        if (stampDab (p, o, repaint))
        {
            fillSample (a, colour, o);
            if (recorder != nullptr)
                recorder->recordStrokeSegment (0.0f, p.x, p.y, &sample);
        }
        lastPoint = p;
        repaintBox (repaint);
    }

    //==============================================================================
    void BitmapBrushPainterTool::canvasMouseDown (juce::Point<float> p)
    {
        generator = SeededRandom (fixedSeed.has_value() ? *fixedSeed : juce::Time::currentTimeMillis());
        if (context == nullptr)
            return;
        context->getUserParameters (paintTools, params);
        readCommonParameters();
        canvas = context->getCanvasImage();
        if (canvas == nullptr)
            return;
        prepareTips (true);
        if (currentTip() == nullptr)
            return;   // nothing to paint with
        eventTime = juce::Time::getCurrentTime();
        painting = 1;
        recorder = context->getMacroRecorder();
        lastPoint = startPoint = p;
        takePalette();

        if (recorder != nullptr)
            recorder->recordStrokeBegin (brushType, toolName, {}, recordedBrushName(), params.getColour ("brushcolor", juce::Colours::black),
                                         params.getFloat ("brushSize", 0.0f), params.getFloat ("transparency", 0.0f),
                                         params.getFloat ("roundness", 0.0f), (float) canvas->getWidth(), (float) canvas->getHeight(), 0,
                                         context->getCloningSourceLocation(), activeBrushNames());
        eventCount = 0;
        dragModifier = std::make_unique<DragModifierHandler> (*this);
        dabCount = 0;
        canvasBounds = canvas->getBounds();
        snapshot = XImage::copy (canvas, nullptr);
        strokeBounds = {};
        canvasMouseDrag (p);
    }

    void BitmapBrushPainterTool::canvasMouseDrag (juce::Point<float> P)
    {
        if ((painting & 1) == 0)
            return;
        const auto now = juce::Time::getCurrentTime();
        const float dt = (float) (now - eventTime).inSeconds();
        segment = { lastPoint, P };
        juce::Rectangle<float> repaint;

        const float L = segment.getLength();
        if (L > 0.5f)
        {
            const float a0 = dabAngle (P);
            if (cursor != nullptr)
                cursor->setAngle (a0);

            if (dabCount == 0 && L > 1.0f)
            {
                const int before = dabCount;
                clickDab (lastPoint, a0);
                previousExtent = dabCount > before ? extentAt (sample.rotation) : 0.0f;
            }

            if (dabCount > 0)
            {
                float a = jitterAngle (a0);
                chooseTip();
                computeSize();
                float e = extentAt (a);
                float w = (e + previousExtent) * spacing;
                if (L > w - 0.01f && w > 0.0f)
                {
                    previousExtent = e;
                    float distance = 0.0f;
                    const float i = a0;
                    const auto path = segment;   // scatter moves the segment's end; the path stays
                    while (L + 0.01f - w > distance)
                    {
                        distance += w;
                        auto q = segment.getLength() < 0.001f ? segment.getStart() : segment.getPointAlongLine (distance);
                        if (! std::isfinite (q.x) || ! std::isfinite (q.y))
                            q = segment.getStart();

                        auto colour = jitterColour (dabColour (q));
                        bool ok = colourAndScale (colour, true) && rotateDab (a);
                        const auto q0 = q;
                        bool alsoAtPointer = false;

                        const float s = params.getFloat ("scatter", 0.0f);
                        if (s > 0.01f && ok)
                        {
                            const auto* tip = currentTip();
                            const float r1 = random(), r2 = random();
                            const float d = r1 * juce::jmax (tip->content.getWidth(), tip->content.getHeight()) * sizeScale * s;
                            q += juce::Point<float> (std::cos (2 * pi * r2), std::sin (2 * pi * r2)) * d;
                            segment.setEnd (q);
                            if (params.getBool ("brush.pickdiratscatterpos", false))
                                a = dabAngle (q);
                            a = jitterAngle (a);
                            computeSize();
                            e = extentAt (a);
                            colour = jitterColour (dabColour (q));
                            ok = colourAndScale (colour, true) && rotateDab (a);
                            alsoAtPointer = params.getBool ("brush.paintatscattermousepos", false);
                        }

                        auto paintAt = [&] (juce::Point<float> at)
                        {
                            const float o = opacity (false);
                            if (stampDab (at, o, repaint))
                            {
                                fillSample (a, colour, o);
                                if (recorder != nullptr)
                                    recorder->recordStrokeSegment (dt, at.x, at.y, &sample);
                            }
                        };
                        if (ok)
                            paintAt (q);

                        if (alsoAtPointer)
                        {
                            segment.setEnd (q0);
                            a = jitterAngle (dabAngle (q0));
                            computeSize();
                            e = extentAt (a);
                            colour = jitterColour (dabColour (q0));
                            if (colourAndScale (colour, true) && rotateDab (a))
                                paintAt (q0);
                        }

                        if (cursor != nullptr)
                            cursor->setAngle (a);
                        a = jitterAngle (i);
                        chooseTip();
                        computeSize();
                        e = extentAt (a);
                        w = (e + previousExtent) * spacing;
                        previousExtent = e;
                        if (w <= 0.0f)
                            break;
                    }
                    // The path is consumed up to the last dab, and only after a walk: shorter
                    // moves add up, and the rest of a longer one carries over, so that dabs keep
                    // their spacing however the pointer events fall.
                    lastPoint = path.getPointAlongLine (juce::jmin (distance, path.getLength()));
                }
            }
        }

        eventTime = now;
        if (cursor != nullptr)
            cursor->moveTo (P);
        repaintBox (repaint);
        ++eventCount;
    }

    void BitmapBrushPainterTool::canvasMouseUp (juce::Point<float> P)
    {
        if ((painting & 1) == 0)
            return;
        finishStroke (P);
    }

    void BitmapBrushPainterTool::finishStroke (juce::Point<float> P)
    {
        painting = 0;
        if (cursor != nullptr)
        {
            if (getAngleType() != 0)
                cursor->setAngle (0.0f);
            cursor->moveTo (P);
        }
        if (penFlags() == 0 && P.getDistanceFrom (lastPoint) < 0.01f && dabCount == 0)
            clickDab (P, 0.0f);
        if (penFlags() != 0)
            rebuildCursor();

        if (recorder != nullptr)
            recorder->recordStrokeEnd (P.x, P.y);

        context->beginNewTransaction ("Brush stroke");
        if (! strokeBounds.isEmpty() && snapshot != nullptr)
            if (auto tile = cutImageTile (snapshot.get(), (float) strokeBounds.getX(), (float) strokeBounds.getY(),
                                          (float) strokeBounds.getWidth(), (float) strokeBounds.getHeight()))
                context->perform (new RectangleListPainterAction (tile.get(), *context));
        strokeBounds = {};
        snapshot = nullptr;
        rebuildCursor();
    }

    //==============================================================================
    void BitmapBrushPainterTool::beginRecordedStroke (juce::Point<float> point, const StrokeState& state)
    {
        if (context == nullptr)
            return;
        context->getUserParameters (paintTools, params);
        canvas = context->getCanvasImage();
        painting = canvas != nullptr ? 1 : 0;
        cloneSource = context->getCloningSourceData (params.getInt ("cloningsource", 0));
        recorder = context->getMacroRecorder();
        if (! prepareReplay (state))
            painting = 0;
        lastPoint = point;
        dabCount = eventCount = 0;
        canvasBounds = canvas != nullptr ? canvas->getBounds() : juce::Rectangle<int>();
        strokeBounds = {};
    }

    void BitmapBrushPainterTool::continueRecordedStroke (juce::Point<float> point, const StrokeState& state)
    {
        if ((painting & 1) == 0 || ! state.isValid)
            return;
        auto* tip = replayTip (state);
        if (tip == nullptr)
            return;
        replayingTip = tip;
        if (colourAndScaleTip (*tip, state.colour, juce::roundToInt (state.brushWidth), juce::roundToInt (state.brushHeight)))
        {
            rotateDab (state.rotation);
            juce::Rectangle<float> repaint;
            stampDab (point, state.transparency, repaint);
            repaintBox (repaint);
        }
        replayingTip = nullptr;
    }

    //==============================================================================
    SingleBrushPainterTool::SingleBrushPainterTool() : BitmapBrushPainterTool (2, "Single Brush Painter") {}

    bool SingleBrushPainterTool::loadTip (const juce::String& tipName, bool inBrushesFolder)
    {
        auto* finder = FileFinder::getInstance();
        if (finder == nullptr || tipName.isEmpty())
            return false;
        const auto found = inBrushesFolder ? finder->findFileIn (tipName, getBrushesFolder().getFullPathName())
                                           : finder->findFileInFolders (tipName, getBrushesFolder().getFullPathName(), {}, nullptr, false, {});
        if (found.isMissing())
            return false;
        std::unique_ptr<XImage> tip;
        if (found.isFoundOnDisk())
            loadImageFile (found.getFile().getFullPathName(), tip);
        else if (auto stream = found.createInputStream())
            tip = convertToXImage (juce::ImageFileFormat::loadFrom (*stream));
        if (tip == nullptr || ! tip->hasData())
            return false;
        tipImage = std::move (tip);
        return true;
    }

    void SingleBrushPainterTool::prepareTips (bool)
    {
        const auto wanted = params.getString ("bitmapBrushName", {});
        bool reloaded = false;
        if (wanted != loadedName && loadTip (wanted, false))
        {
            loadedName = wanted;
            reloaded = true;
        }
        if (tipImage == nullptr)
        {
            tips.clear();
            return;
        }

        const float S = params.getFloat ("brushSize", 0.0f), R = params.getFloat ("roundness", 0.0f);
        const bool resized = reloaded || S != loadedSize || R != loadedRoundness;
        if (tips.empty())
            tips.emplace_back();
        auto& tip = tips.front();
        if (resized)
        {
            const float W = (float) tipImage->getWidth(), H = (float) tipImage->getHeight();
            const float scale = S / juce::jmax (W, H);
            float w = scale * W, h = scale * H;
            if (R > 0)
            {
                if (w > h) w -= (w - h) * R;
                else       h -= (h - w) * R;
            }
            else
            {
                w = juce::jmax (std::trunc (0.1f * w), std::trunc ((1 + R) * w));
            }
            tip.width = w;
            tip.height = h;
            loadedSize = S;
            loadedRoundness = R;
        }
        if (reloaded || tip.source == nullptr)
        {
            tip.source = XImage::copy (tipImage.get(), nullptr);
            tip.scaled = nullptr;
            tip.dab = nullptr;
        }
        if (resized)
        {
            // The visible part of the tip at its unjittered size, in tip pixels.
            sizeScale = 1.0f;
            if (colourAndScaleTip (tip, juce::Colours::black, (int) tip.width, (int) tip.height))
            {
                const auto vis = getVisibleBounds (*tip.dab).toFloat();
                const float kx = tip.width / (float) tip.dab->getWidth(), ky = tip.height / (float) tip.dab->getHeight();
                tip.content = { vis.getX() * kx, vis.getY() * ky, vis.getWidth() * kx, vis.getHeight() * ky };
            }
        }
    }

    float SingleBrushPainterTool::sizeBase() const
    {
        return tips.empty() ? 0.0f : tips.front().width;
    }

    bool SingleBrushPainterTool::prepareReplay (const StrokeState&)
    {
        const auto wanted = params.getString ("bitmapBrushName", {});
        if (wanted != replayName || tipImage == nullptr)
        {
            replayName = wanted;
            tipImage = nullptr;
            loadedName = {};
            if (! loadTip (wanted, false))
            {
                tips.clear();
                return false;
            }
            loadedName = wanted;
            tips.clear();
            tips.emplace_back();
            tips.front().source = XImage::copy (tipImage.get(), nullptr);
        }
        return ! tips.empty();
    }

    BitmapBrushPainterTool::Tip* SingleBrushPainterTool::replayTip (const StrokeState&)
    {
        return tips.empty() ? nullptr : &tips.front();
    }

    //==============================================================================
    MultiBrushPainterTool::MultiBrushPainterTool() : BitmapBrushPainterTool (4, "Multi Brush Painter") {}

    void MultiBrushPainterTool::loadFamily (const juce::StringArray* recordedMembers)
    {
        tips.clear();
        replayTips.clear();
        loaded = true;
        ++loadCount;
        const float S = params.getFloat ("brushSize", 0.0f), R = params.getFloat ("roundness", 0.0f);
        loadedSize = S;
        loadedRoundness = R;

        if (recordedMembers != nullptr)
            activeMembers = *recordedMembers;
        else
            activeMembers = BrushCache::listTips ("brush_" + familyName);

        if (activeMembers.size() > maxMembers)
            writeToLog ("MultiBrushPainterTool: family " + familyName + " has " + juce::String (activeMembers.size())
                        + " members; the first " + juce::String (maxMembers) + " are painted");

        // Member by member, so that a member that cannot be loaded keeps its place (and its
        // index in recorded strokes) without an image.
        for (int i = 0; i < juce::jmin (activeMembers.size(), maxMembers); ++i)
        {
            Tip tip;
            tip.name = activeMembers[i];
            std::vector<std::unique_ptr<XImage>> sized, original;
            loadBrushTipsByName (juce::StringArray (tip.name), juce::roundToInt (S), juce::roundToInt (S), sized, true, R, nullptr);
            loadBrushTipsByName (juce::StringArray (tip.name), 0, 0, original, true, R, nullptr);
            if (! sized.empty() && ! original.empty())
            {
                tip.source = std::move (sized.front());
                tip.original = std::move (original.front());
            }
            if (tip.source != nullptr)
            {
                tip.width = (float) tip.source->getWidth();
                tip.height = (float) tip.source->getHeight();
                if (colourAndScaleTip (tip, juce::Colours::black, tip.source->getWidth(), tip.source->getHeight()))
                {
                    const auto vis = getVisibleBounds (*tip.dab).toFloat();
                    const float kx = tip.width / (float) tip.dab->getWidth(), ky = tip.height / (float) tip.dab->getHeight();
                    tip.content = { vis.getX() * kx, vis.getY() * ky, vis.getWidth() * kx, vis.getHeight() * ky };
                }
            }
            tips.push_back (std::move (tip));
        }
        current = juce::jlimit (0, juce::jmax (0, (int) tips.size() - 1), current);
    }

    void MultiBrushPainterTool::prepareTips (bool atStrokeStart)
    {
        if (sizeKeyHeld)
            return;
        const float S = params.getFloat ("brushSize", 0.0f);
        if (S < 1.0f)
            return;
        const auto wanted = params.getString ("brushName", {});
        if (wanted.isNotEmpty() && wanted != familyName)
        {
            familyName = wanted;
            release();
        }
        if (S != loadedSize || params.getFloat ("roundness", 0.0f) != loadedRoundness)
            release();
        if (! loaded)
            loadFamily (nullptr);
        juce::ignoreUnused (atStrokeStart);
    }

    void MultiBrushPainterTool::chooseTip()
    {
        const int n = (int) tips.size();
        if (n == 0)
            return;
        // Every member gets an equal share of the draws (rounding r x n gave the end members half).
        current = juce::jlimit (0, n - 1, (int) (random() * (float) n));
        if (tips[(size_t) current].source == nullptr)
            writeToLog ("Illegal brush family member detected [" + familyName + "][" + juce::String (current) + "]");
    }

    float MultiBrushPainterTool::sizeBase() const
    {
        const auto* tip = currentTip();
        return tip != nullptr ? tip->content.getWidth() : 0.0f;
    }

    void MultiBrushPainterTool::setBrushSize (float size)
    {
        if (context != nullptr)
            context->setBrushSizeInFinalImage (size, 0);
        params.setFloat ("brushSizeInFinalImageSys", size);
        if (context != nullptr)
            context->getUserParameters (paintTools, params);
        if (! sizeKeyHeld)
            settingsChanged (0, nullptr);
        else
            rebuildCursor();
    }

    bool MultiBrushPainterTool::keyPressed (const juce::KeyPress& key)
    {
        const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
        const auto mods = key.getModifiers();
        if ((c == 'd' || c == 'f') && ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown()))
            sizeKeyHeld = true;
        return BitmapBrushPainterTool::keyPressed (key);
    }

    bool MultiBrushPainterTool::keyReleased (const juce::KeyPress& key)
    {
        const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
        if ((c == 'd' || c == 'f') && sizeKeyHeld)
        {
            sizeKeyHeld = false;
            settingsChanged (0, nullptr);
            return true;
        }
        return false;
    }

    bool MultiBrushPainterTool::prepareReplay (const StrokeState& state)
    {
        const auto wanted = params.getString ("brushFamilyName", familyName);
        const bool membersDiffer = state.activeBrushes != nullptr && *state.activeBrushes != activeMembers;
        if (! loaded || membersDiffer || wanted != familyName)
        {
            familyName = wanted;
            release();
            loadFamily (state.activeBrushes != nullptr && ! state.activeBrushes->isEmpty() ? state.activeBrushes : nullptr);
        }
        return ! tips.empty();
    }

    BitmapBrushPainterTool::Tip* MultiBrushPainterTool::replayTip (const StrokeState& state)
    {
        // A recorded member beyond the family as it is now is skipped.
        if (state.brushIndex < 0 || state.brushIndex >= (int) tips.size())
            return nullptr;
        if (replayTips.size() != tips.size())
            replayTips.resize (tips.size());
        auto& tip = replayTips[(size_t) state.brushIndex];
        if (tip.source == nullptr)
        {
            if (tips[(size_t) state.brushIndex].original == nullptr)
                return nullptr;
            tip.source = XImage::copy (tips[(size_t) state.brushIndex].original.get(), nullptr);
        }
        return &tip;
    }

    //==============================================================================
    struct ScopedBrushPainterTools::Impl
    {
        ScopedMyPaintServices myPaint;   // replays and the MyPaint tool paint on libmypaint
        PaintToolCreators::Scoped creators { PaintToolCreators::ServiceType ([] (int type, ToolClassData* data) -> std::unique_ptr<ToolFactory>
        {
            if (type == 1)
                return std::make_unique<ToolCreator<PainterWithMyPaintBrushTool>> (data);
            if (type == 2)
                return std::make_unique<ToolCreator<SingleBrushPainterTool>> (data);
            if (type == 4)
                return std::make_unique<ToolCreator<MultiBrushPainterTool>> (data);
            return nullptr;
        }) };

        Impl()
        {
            auto& registry = BitmapEditorToolFactory::getInstance();
            registry.registerTool ("Single Brush Painter", std::make_shared<ToolCreator<SingleBrushPainterTool>> (nullptr));
            registry.registerTool ("Multi Brush Painter", std::make_shared<ToolCreator<MultiBrushPainterTool>> (nullptr));
        }

        ~Impl()
        {
            auto& registry = BitmapEditorToolFactory::getInstance();
            registry.removeTool ("Single Brush Painter");
            registry.removeTool ("Multi Brush Painter");
        }
    };

    ScopedBrushPainterTools::ScopedBrushPainterTools() : impl (std::make_unique<Impl>()) {}
    ScopedBrushPainterTools::~ScopedBrushPainterTools() = default;
}
