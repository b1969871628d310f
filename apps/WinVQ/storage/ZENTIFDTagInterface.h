#pragma once

// The tag-list side of a directory class T: the tag option and the
// operations that (re)build and hand out T's tag list.
//
// The tag option lets a class accept tags on reading that it no longer
// writes: the serialiser factory sets it (true) on an interface it makes
// for reading and leaves it false on one it makes for writing, before init
// builds the list.
//
// Invariant of every tag list: items in ascending order of tag number (the
// reader's matching and the writer's image bookkeeping rely on it).

#include "ZENTSequence.h"
#include "ZENTTIFFTagListItemTemplate.h"

template <typename T> class ZENTIFDTagInterface {
public:
    using Item = ZENTTIFFTagListItemTemplate<T>;
    using TagList = ZENTSequence<Item>;

    ZENTIFDTagInterface() = default;
    ZENTIFDTagInterface(const ZENTIFDTagInterface&) = delete;
    ZENTIFDTagInterface& operator=(const ZENTIFDTagInterface&) = delete;

    // Fills the tag list for the option.
    virtual void defineTags(bool option) = 0;
    virtual void setTagOption(bool option) { m_tagOption = option; }
    virtual ~ZENTIFDTagInterface() = default;
    virtual void rebuildTagList() { defineTags(m_tagOption); }
    virtual TagList& getTagList() = 0;

    bool getTagOption() const { return m_tagOption; }

private:
    bool m_tagOption = false;
};
