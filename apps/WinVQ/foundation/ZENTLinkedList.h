#pragma once

// A doubly linked list of values, with the two operations the class
// factory's registry needs: appending, and moving an item to the front.
// The list owns its items (its destructor deletes them, first to last) but
// never the values they hold.
//
// No lock: the registry guards its list.

template <typename V> class ZENTLinkedListItem {
public:
    explicit ZENTLinkedListItem(V value)
        : m_value(value)
    {
    }
    virtual ~ZENTLinkedListItem() = default;

    ZENTLinkedListItem(const ZENTLinkedListItem&) = delete;
    ZENTLinkedListItem& operator=(const ZENTLinkedListItem&) = delete;

    // Links item directly after this one.
    void insertAfter(ZENTLinkedListItem* item)
    {
        item->m_next = m_next;
        m_next = item;
        item->m_previous = this;
        if (item->m_next != nullptr) {
            item->m_next->m_previous = item;
        }
    }

    ZENTLinkedListItem* getPrevious() const { return m_previous; }
    ZENTLinkedListItem* getNext() const { return m_next; }
    V getValue() const { return m_value; }

private:
    template <typename> friend class ZENTLinkedList;

    ZENTLinkedListItem* m_previous = nullptr;
    ZENTLinkedListItem* m_next = nullptr;
    V m_value;
};

template <typename V> class ZENTLinkedList {
public:
    using Item = ZENTLinkedListItem<V>;

    ZENTLinkedList() = default;
    virtual ~ZENTLinkedList()
    {
        Item* item = m_first;
        while (item != nullptr) {
            Item* next = item->m_next;
            delete item;
            item = next;
        }
    }

    ZENTLinkedList(const ZENTLinkedList&) = delete;
    ZENTLinkedList& operator=(const ZENTLinkedList&) = delete;

    // Appends a new item holding value and returns it.
    Item* append(V value)
    {
        Item* item = new Item(value);
        if (m_last != nullptr) {
            m_last->insertAfter(item);
            m_last = item;
        } else {
            m_first = item;
            m_last = item;
        }
        return item;
    }

    // Moves an item of this list to the front; the first item stays put.
    void moveToFront(Item* item)
    {
        if (item == nullptr || item == m_first) {
            return;
        }
        item->m_previous->m_next = item->m_next;
        if (item->m_next != nullptr) {
            item->m_next->m_previous = item->m_previous;
        } else {
            m_last = item->m_previous;
        }
        m_first->m_previous = item;
        item->m_previous = nullptr;
        item->m_next = m_first;
        m_first = item;
    }

    Item* getFirst() const { return m_first; }
    Item* getLast() const { return m_last; }

private:
    Item* m_first = nullptr;
    Item* m_last = nullptr;
};
