#pragma once

// Keeps the texts of text settings a role suggests or posts. A setting
// refers to its text without owning it, and the state stores the setting,
// so the text must outlive every copy: each distinct text is kept once and
// lives as long as the store (its owner, a role of a sphere). Not locked.

#include "ZENTString.h"

#include <list>

class ZENTVQSettingTextStore {
public:
    // The kept text equal to text, kept now when there is none.
    const ZENTString* keep(const ZENTString& text)
    {
        for (const ZENTString& kept : m_texts) {
            if (kept == text) {
                return &kept;
            }
        }
        return &m_texts.emplace_back(text);
    }

private:
    std::list<ZENTString> m_texts;
};
