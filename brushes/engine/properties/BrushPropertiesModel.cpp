/*
 * Keeps the brush tools' settings in seven property groups and turns them into flat settings keys
 * and back. Each group holds its own values; the model picks which groups the panel shows for the
 * brush type and passes changes on to its listeners. The chosen brush and its colour are not
 * stored here: saving asks the listeners for them, and loading hands them back. Values shown as
 * percentages or degrees are stored as fractions or radians. Loading runs in a fixed order between
 * a start and an end call to the listeners, because some later steps depend on what earlier ones
 * have set.
 */
#include "brushes/engine/properties/BrushPropertiesModel.h"

#include "foundation/XPalette.h"

namespace quill
{
    BrushPropertiesModel::BrushPropertiesModel (const juce::String& name, const juce::Array<ToolPropertySet*>& shared)
        : ListeningToolPropertiesModel (name, shared)
    {
        // The members below hold counted references of their own, so the getters can hand out
        // plain pointers for as long as the model lives.
        brushType = addOwnGroup (new BrushTypeSet());
        basic = addOwnGroup (new BrushBasicSettingsSet());
        // The angle group gets this model while it is still being built, and cloneMode is null
        // until the last line of the constructor. The group may therefore only store the pointer
        // here; it checks both the model and the clone group for null when it asks later whether
        // "Auto angle" is available.
        angle = addOwnGroup (new BrushAngleSet (this));
        dynamics = addOwnGroup (new BrushDynamicsSet());
        colorDynamics = addOwnGroup (new ColorDynamicsSet());
        smoothing = addOwnGroup (new MousePathSmoothingSet());
        cloneMode = addOwnGroup (new CloneModeSet());
    }

    BrushPropertiesModel::~BrushPropertiesModel() = default;

    // Adds the groups in panel order: type and basic settings first, then those that suit the
    // brush type, then cloning and the shared groups. Besides collecting, it changes which rows of
    // the dynamics group are listed, so the call has a side effect on that group.
    void BrushPropertiesModel::getVisiblePropertySets (juce::Array<HasProperties*>& sets)
    {
        sets.add (brushType.get());
        sets.add (basic.get());

        if (brushType->getBrushType() == 1)
        {
            // Algorithmic brushes space and vary their dabs themselves.
            dynamics->setSpacingAndJittersListed (false);
            // With the three rows unlisted, the group still offers scatter and the two direction
            // options. The angle and colour dynamics groups are left out for this type, but their
            // values are kept and still saved.
            sets.add (dynamics.get());
            sets.add (smoothing.get());
        }
        else
        {
            // The same dynamics group serves every brush type, so the rows have to be listed again
            // here. Without this, going from type 1 to type 2 would leave spacing and the jitters
            // hidden.
            dynamics->setSpacingAndJittersListed (true);
            sets.add (angle.get());
            sets.add (dynamics.get());
            sets.add (colorDynamics.get());
        }

        sets.add (cloneMode.get());

        for (auto* group : getSharedGroups())
            sets.add (group);
    }

    // Gives both groups whatever the brush type, even when getVisiblePropertySets leaves the
    // colour dynamics out.
    void BrushPropertiesModel::getJitterGroups (juce::Array<HasProperties*>& sets)
    {
        sets.add (dynamics.get());
        sets.add (colorDynamics.get());
    }

    //==============================================================================
    void BrushPropertiesModel::addBrushListener (BrushPropertiesModelListener* listener)
    {
        // Listeners are held as plain pointers and are not owned, so each must remove itself
        // before it is destroyed. Null and repeated additions change nothing, which keeps a
        // listener from being called twice for one event.
        if (listener != nullptr)
            brushListeners.addIfNotAlreadyThere (listener);
    }

    void BrushPropertiesModel::removeBrushListener (BrushPropertiesModelListener* listener)
    {
        brushListeners.removeAllInstancesOf (listener);
    }

    void BrushPropertiesModel::setSizeRange (float minimum, float maximum, float value)
    {
        // The range goes first, so that the new size is set against the new limits and not the
        // previous ones.
        basic->setSizeRange (minimum, maximum);
        basic->setSize (value);
        notifyGroupsChanged();
    }

    void BrushPropertiesModel::setOpacityAndSize (float opacityFraction, float size)
    {
        // The opacity is a fraction (0.5 for 50 %), while the size is passed in the unit of the
        // "Size" row.
        basic->setOpacityFraction (opacityFraction);
        basic->setSize (size);
    }

    void BrushPropertiesModel::setBrushType (int type)
    {
        // Setting the same type again would otherwise risk telling the listeners of a change and
        // rebuilding the panel for nothing.
        if (brushType->getBrushType() != type)
            brushType->setBrushType (type);
    }

    void BrushPropertiesModel::propertyChanged (HasProperties* source, const juce::String& propertyName, PropertyChangeContext* context)
    {
        // A new brush type changes which groups are visible, not just one value, so it takes a
        // path of its own and does not reach notifyPropertyChanged below.
        if (source == brushType.get() && propertyName == "Brush Type")
        {
            const int type = brushType->getBrushType();
            // The size is read again on each pass, so a listener that removes itself during the
            // call does not make the loop run past the end.
            for (int i = 0; i < brushListeners.size(); ++i)
                brushListeners.getUnchecked (i)->brushTypeChanged (this, type);

            // Sent after the listeners have heard of the type. Going from 1 to 2, for example,
            // drops the smoothing group from the panel and brings in the angle and colour
            // dynamics.
            notifyGroupsChanged();
            return;
        }

        notifyPropertyChanged (propertyName, context);
    }

    void BrushPropertiesModel::handlePropertyChange (HasProperties* source, const juce::String& propertyName, bool& handled)
    {
        // The handled flag is left as it came: a listener that opens a brush chooser has no way to
        // report back through it.
        juce::ignoreUnused (source, handled);

        if (propertyName == "Select brush")
            for (int i = 0; i < brushListeners.size(); ++i)
                brushListeners.getUnchecked (i)->selectBrushRequested (this);
    }

    //==============================================================================
    void BrushPropertiesModel::reportBrushSelection (int& type, juce::String& category, juce::String& item)
    {
        // Cleared first, so that with no answer the caller gets type 0 and empty names, which
        // loadSettings takes as no brush to select. When several listeners answer, the last one to
        // write wins.
        type = 0;
        category = {};
        item = {};

        for (int i = 0; i < brushListeners.size(); ++i)
            brushListeners.getUnchecked (i)->getBrushSelection (this, type, category, item);
    }

    juce::Colour BrushPropertiesModel::reportBrushColour()
    {
        // Black is the answer when no listener sets a colour.
        juce::Colour colour (juce::Colours::black);
        for (int i = 0; i < brushListeners.size(); ++i)
            brushListeners.getUnchecked (i)->getBrushColour (this, colour);
        return colour;
    }

    int BrushPropertiesModel::reportCloningSourceState()
    {
        // Asked as -1: a listener that knows answers 1 or 0; nobody answering counts as none.
        int state = -1;
        for (int i = 0; i < brushListeners.size(); ++i)
            brushListeners.getUnchecked (i)->getCloningSourceState (this, state);
        return state == -1 ? 0 : state;
    }

    //==============================================================================
    namespace
    {
        // Turns the "Base Angle" row's degrees into stored radians: 90 becomes about 1.571.
        // setBaseAngleRadians does the reverse.
        constexpr float degreesToRadians = juce::MathConstants<float>::twoPi / 360.0f;

        /** One key of the save table: the value and, when asked, its caption. */
        struct Writer
        {
            IPropertySet& settings;
            juce::StringPairArray* captions;

            void caption (const juce::String& key, const char* text)
            {
                // Captions go under the same key as the value, translated at the time of saving. A
                // key written without a caption text gets no entry, so the caption list can be
                // shorter than the settings.
                if (captions != nullptr && text != nullptr)
                    captions->set (key, juce::translate (text));
            }

            void f (const juce::String& key, float v, const char* c = nullptr)     { settings.setFloat (key, v); caption (key, c); }
            void d (const juce::String& key, double v, const char* c = nullptr)    { settings.setDouble (key, v); caption (key, c); }
            void i (const juce::String& key, int v, const char* c = nullptr)       { settings.setInt (key, v); caption (key, c); }
            void b (const juce::String& key, bool v, const char* c = nullptr)      { settings.setBool (key, v); caption (key, c); }
            void s (const juce::String& key, const juce::String& v, const char* c = nullptr) { settings.setString (key, v); caption (key, c); }
            void col (const juce::String& key, juce::Colour v, const char* c = nullptr)      { settings.setColour (key, v); caption (key, c); }
        };
    }

    // Writes every group whether or not it is locked or visible; locks only matter when loading.
    // The keys are what stored presets are read by, so renaming one makes loadSettings fall back
    // on its default for it.
    void BrushPropertiesModel::saveSettings (IPropertySet& settings, int ignored, juce::StringPairArray* captions)
    {
        Writer w { settings, captions };
        auto* sizeProperty = basic->getSizeProperty()->asFloatProperty();

        w.f ("brushSizeInFinalImageSys", basic->getSize(), "Brush Size");
        // Despite its key this is the opacity: 100 % is stored as 1 and 45 % as 0.45. The cap
        // keeps anything above 100 % at 1.
        w.f ("transparency", juce::jmin (basic->getOpacity() / 100.0f, 1.0f), "Opacity");
        w.i ("angleType", angle->getAngleType(), "Angle Type");
        w.f ("baseAngle", angle->getBaseAngle() * degreesToRadians, "Base Angle");
        w.i ("cloningMode", cloneMode->getCloneMode(), "Cloning Mode");

        // Mode 9 is "Color", which does not clone. The three cloning values are then left out, and
        // loadSettings skips them by the same test.
        if (cloneMode->getCloneMode() != 9)
        {
            w.i ("saturation", cloneMode->getSaturation(), "Saturation");
            w.i ("cloningsource", cloneMode->getCloningSource(), "Cloning Source");
            w.i ("contrast", cloneMode->getContrast(), "Contrast");
        }

        // The range travels with the size, but loadSettings does not set the range from it. These
        // keys carry no caption.
        w.f ("minSize", sizeProperty->getMinimum());
        w.f ("maxSize", sizeProperty->getMaximum());
        w.b ("smooth", smoothing->isSmoothing());
        // This and the next four keys except none of the groups' values: they are constants, the
        // same in every save.
        w.f ("currMass", 0.1f);
        w.f ("currDrag", 0.9f);
        w.d ("initWidth", 1.5);
        w.b ("fixedAngle", true);
        w.b ("extendToMouse", false);

        // Percentages become fractions: a spacing of 30 is stored as 0.3, and the largest scatter,
        // 500, as 5.
        w.f ("spacing", dynamics->getFloat ("Spacing") / 100.0f, "Spacing");
        w.f ("anglejitter", dynamics->getFloat ("Angle Jitter") / 100.0f, "Angle Jitter");
        w.f ("sizejitter", dynamics->getFloat ("Size Jitter") / 100.0f, "Size Jitter");
        w.f ("scatter", dynamics->getFloat ("Scatter") / 100.0f, "Scatter");

        w.f ("huejitter", colorDynamics->getFloat ("Hue Jitter") / 100.0f, "Hue jitter");
        w.f ("saturationjitter", colorDynamics->getFloat ("Saturation Jitter") / 100.0f, "Saturation jitter");
        w.f ("brightnessjitter", colorDynamics->getFloat ("Brightness Jitter") / 100.0f, "Brightness jitter");
        w.f ("opacityjitter", colorDynamics->getFloat ("Opacity Jitter") / 100.0f, "Opacity jitter");

        // Roundness is signed, so -100 to 100 becomes -1 to 1.
        w.f ("roundness", basic->getRoundness() / 100.0f, "Roundness");
        w.b ("usepalette", colorDynamics->isUsingPalette(), "Use Palette");
        w.i ("numpalettecolors", colorDynamics->getPaletteColourCount(), "Palette Colors");
        w.i ("palettesource", colorDynamics->getPaletteSource(), "Palette Source");
        // The whole palette goes into one string as XML, and is empty when no palette is held.
        w.s ("palette", colorDynamics->getPaletteText(), "Palette");

        w.b ("brush.eraser", brushType->isEraser(), "Eraser Mode");
        w.i ("brush.blendingmode", basic->getBlendingMode(), "Blending Mode");
        w.b ("brush.pickdiratscatterpos", dynamics->getBool ("Pick Stroke Direction"), "Pick Local Values");
        // This property's name is itself translated text, so it has to be looked up through
        // paintAtMouseName() and not by a literal.
        w.b ("brush.paintatscattermousepos", dynamics->getBool (BrushDynamicsSet::paintAtMouseName()), "Always Paint at the Mouse Position");

        // The brush and its colour belong to the listeners, so they are asked for at this point.
        // With no listener the keys hold type 0, empty names and black.
        int type = 0;
        juce::String category, item;
        reportBrushSelection (type, category, item);
        w.i ("brushselection.type", type, "Brush type");
        w.s ("brushselection.item", item, "Brush");
        w.s ("brushselection.category", category, "Brush Category");
        w.col ("brushcolor", reportBrushColour(), "Color");

        saveSharedGroups (settings, ignored, captions);
    }

    void BrushPropertiesModel::loadSettings (IPropertySet& settings, PropertyChangeContext* context, IBrushSizeConverter* converter)
    {
        juce::ignoreUnused (context);

        // Paired with settingsLoadEnded at the bottom. The function has no early return, so a
        // listener that suspends work here gets its chance to resume.
        for (int i = 0; i < brushListeners.size(); ++i)
            brushListeners.getUnchecked (i)->settingsLoadStarted (this);

        // Loads one percentage row stored as a fraction. The current value serves as the default,
        // so a missing key reads back equal and the setter is not called. With spacing at 30,
        // current is 0.3: a stored 0.5 calls the setter with 0.5, a missing key does nothing.
        auto loadFraction = [&settings] (ToolPropertySet& group, const char* key, const juce::String& property, auto setter)
        {
            const float current = group.getFloat (property) / 100.0f;
            const float read = settings.getFloat (key, current);
            if (read != current)
                setter (read);
        };

        // 2. The brush and its colour, unless the settings say the brush is kept.
        if (! brushType->isLocked() && ! settings.getBool ("lockbrush", false))
        {
            // The "lockbrush" key protects only this step, the brush and its colour. Size,
            // dynamics and the eraser are still loaded from the same settings.
            const auto category = settings.getString ("brushselection.category", {});
            const auto item = settings.getString ("brushselection.item", {});
            const int type = settings.getInt ("brushselection.type", 0);

            if (type != 0)
            {
                // The type is set before the brush is announced, so the groups already suit the
                // new type when the selection arrives.
                if (type != brushType->getBrushType())
                    brushType->setBrushType (type);
                notifyBrushSelection (type, category, item);
            }
            else if (category.isNotEmpty() && item.isNotEmpty())
            {
                // Settings that name a brush without a type still select it; the type goes out as
                // 0 and the model's own type stays as it is.
                notifyBrushSelection (type, category, item);
            }

            // The colour is asked for after the brush has been selected. If that selection changed
            // it, the saved colour is still compared with the newer one and put back.
            const auto current = reportBrushColour();
            const auto colour = settings.getColour ("brushcolor", current);
            if (colour != current)
                for (int i = 0; i < brushListeners.size(); ++i)
                    brushListeners.getUnchecked (i)->setBrushColour (this, colour);
        }

        // 3. Size and opacity.
        if (! basic->isLocked())
        {
            // A converter, when given, adapts the size just read before it is compared and set.
            float size = settings.getFloat ("brushSizeInFinalImageSys", basic->getSize());
            if (converter != nullptr)
                size = converter->convert (size);
            if (size != basic->getSize())
                basic->setSize (size);

            // The same capped fraction as in saveSettings, so a missing key compares equal and the
            // opacity row is left untouched.
            const float opacity = juce::jmin (basic->getOpacity() / 100.0f, 1.0f);
            const float read = settings.getFloat ("transparency", opacity);
            if (read != opacity)
                basic->setOpacityFraction (read);
        }

        // 4. The angle.
        if (! angle->isLocked())
        {
            angle->setAngleType (settings.getInt ("angleType", angle->getAngleType()));
            // Compared in radians, the stored unit. A missing key then skips the setter, and the
            // angle is not rounded by a trip to radians and back.
            const float radians = angle->getBaseAngle() * degreesToRadians;
            const float read = settings.getFloat ("baseAngle", radians);
            if (read != radians)
                angle->setBaseAngleRadians (read);
        }

        // 5. Cloning.
        if (! isCloningLocked() && ! cloneMode->isLocked())
        {
            // The mode has to be set first, since it decides whether the three values below are
            // read at all.
            cloneMode->setCloneMode (settings.getInt ("cloningMode", cloneMode->getCloneMode()));
            if (cloneMode->getCloneMode() != 9)
            {
                cloneMode->setSaturation (settings.getInt ("saturation", cloneMode->getSaturation()));
                // Unlike its neighbours this falls back on 0, "Main Input", and not on the current
                // choice, so a preset without the key resets the cloning source.
                cloneMode->setCloningSource (settings.getInt ("cloningsource", 0));
                cloneMode->setContrast (settings.getInt ("contrast", cloneMode->getContrast()));
            }
        }

        // 6. Brush dynamics.
        if (! dynamics->isLocked())
        {
            loadFraction (*dynamics, "spacing", "Spacing", [this] (float f) { dynamics->setSpacingFraction (f); });
            loadFraction (*dynamics, "anglejitter", "Angle Jitter", [this] (float f) { dynamics->setAngleJitterFraction (f); });
            loadFraction (*dynamics, "sizejitter", "Size Jitter", [this] (float f) { dynamics->setSizeJitterFraction (f); });
            loadFraction (*dynamics, "scatter", "Scatter", [this] (float f) { dynamics->setScatterFraction (f); });
        }

        // 7. Colour dynamics and the palette.
        if (! colorDynamics->isLocked())
        {
            auto& cd = *colorDynamics;
            loadFraction (cd, "huejitter", "Hue Jitter", [&cd] (float f) { cd.setHueJitterFraction (f); });
            loadFraction (cd, "saturationjitter", "Saturation Jitter", [&cd] (float f) { cd.setSaturationJitterFraction (f); });
            loadFraction (cd, "brightnessjitter", "Brightness Jitter", [&cd] (float f) { cd.setBrightnessJitterFraction (f); });
            loadFraction (cd, "opacityjitter", "Opacity Jitter", [&cd] (float f) { cd.setOpacityJitterFraction (f); });
            // Set before the test below: settings that turn the palette off leave the colour
            // count, source and palette as they were.
            cd.setUsePalette (settings.getBool ("usepalette", cd.isUsingPalette()));

            if (cd.isUsingPalette())
            {
                // The count and source come before the palette text because a change to either can
                // refill the palette from an image. Read the other way round, the saved palette
                // would be overwritten.
                cd.setPaletteColourCount (settings.getInt ("numpalettecolors", cd.getPaletteColourCount()));

                const int source = settings.getInt ("palettesource", cd.getPaletteSource());
                if (source != cd.getPaletteSource())
                    cd.setPaletteSource (source);

                // Taken only now, so the comparison is with the palette as the two settings above
                // left it.
                const auto current = cd.getPaletteText();
                const auto text = settings.getString ("palette", current);
                if (text != current)
                {
                    // Text that cannot be read as a palette gives null, and the present palette
                    // stays.
                    if (auto read = XPalette::createFromXmlText (text))
                        cd.setPalette (read.get());
                }
                else if (cd.getPaletteSource() != 0)
                {
                    // The text brought nothing new and the palette is not custom (0), so it is
                    // extracted afresh from an image: source 2, the cloning source, while one is
                    // in use, otherwise source 1, the main input.
                    cd.refreshPalette (reportCloningSourceState() == 1 ? 2 : 1);
                }
            }
        }

        // 8. The rest of the basic settings, the eraser and the scatter options.
        if (! basic->isLocked())
            loadFraction (*basic, "roundness", "Roundness", [this] (float f) { basic->setRoundnessFraction (f); });
        // The eraser follows the brush type group's lock, not that of the basic settings around
        // it.
        if (! brushType->isLocked())
            brushType->setEraser (settings.getBool ("brush.eraser", brushType->isEraser()));
        if (! basic->isLocked())
        {
            const int mode = settings.getInt ("brush.blendingmode", basic->getBlendingMode());
            // Set only on a difference, so an unchanged mode sends no change.
            if (mode != basic->getBlendingMode())
                basic->setBlendingMode (mode);
        }
        if (! dynamics->isLocked())
        {
            dynamics->setPickStrokeDirection (settings.getBool ("brush.pickdiratscatterpos", dynamics->getBool ("Pick Stroke Direction")));
            dynamics->setPaintAtMousePosition (settings.getBool ("brush.paintatscattermousepos",
                                                                 dynamics->getBool (BrushDynamicsSet::paintAtMouseName())));
        }

        // 9. The shared groups.
        loadSharedGroups (settings);

        // Comes last, after the shared groups, so that listeners find the complete new state.
        for (int i = 0; i < brushListeners.size(); ++i)
            brushListeners.getUnchecked (i)->settingsLoadEnded (this);
    }
}
