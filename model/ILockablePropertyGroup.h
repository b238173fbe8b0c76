#pragma once

namespace quill
{
    /** A property group that the user can lock against changes (the tool property groups); the
        property panels show a locked group's rows disabled. */
    class ILockablePropertyGroup
    {
    public:
        virtual ~ILockablePropertyGroup() = default;

        /** The lock flag has just changed. */
        virtual void lockChanged (bool locked) = 0;

        /** Stores the flag, then tells lockChanged. */
        void setLocked (bool shouldBeLocked)
        {
            locked = shouldBeLocked;
            lockChanged (locked);
        }

        bool isLocked() const noexcept      { return locked; }

    private:
        bool locked = false;
    };
}
