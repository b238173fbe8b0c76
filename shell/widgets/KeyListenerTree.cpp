/*
 * Hooks one key listener into a whole component tree by walking down from a root, which itself
 * gets no listener.
 */
#include "shell/widgets/KeyListenerTree.h"

namespace quill
{
    void addKeyListenerRecursively (juce::Component* component, juce::KeyListener* listener)
    {
        if (component == nullptr || listener == nullptr)
            return;

        for (auto* child : component->getChildren())
        {
            child->addKeyListener (listener);
            addKeyListenerRecursively (child, listener);
        }
    }
}
