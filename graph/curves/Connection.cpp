/*
 * Takes raw pin pointers into counted references but keeps the node pointers plain, so a link may
 * outlast its nodes and must not reach through them then.
 */
#include "graph/curves/Connection.h"

namespace quill
{
    Connection::Connection (FilterNode* inNode, int inIndex, FilterNode* outNode, int outIndex,
                            InputPin* in, OutputPin* out)
        : inputNode (inNode), outputNode (outNode), inputPin (in), outputPin (out),
          inputIndex (inIndex), outputIndex (outIndex)
    {
    }

    Connection::~Connection()
    {
        inputNode = outputNode = nullptr;
        inputIndex = outputIndex = -1;
        inputPin = nullptr;
        outputPin = nullptr;
    }
}
