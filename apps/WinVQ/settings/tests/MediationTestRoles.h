#pragma once

// Small mediation roles for the mediation tests. Every role writes what it
// is asked into one shared journal ("<name>:<index>" or "<name>:<index>=<value>"),
// so a test reads back who was called in which order. A role may carry an
// action, run when it is called, which decides its answer (and may propose
// or suggest further settings).

#include "ZENTGroupArbitrator.h"
#include "ZENTGroupParticipant.h"
#include "ZENTGroupRecipient.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using Journal = std::vector<std::string>;

// A plain signed value of instance, index and unit 1.
inline ZENTVQSetting valueSetting(std::int32_t instance, std::int32_t index, std::int32_t value = 0)
{
    return ZENTVQSetting(instance, index, 1, value);
}

inline std::string entry(const std::string& name, const ZENTVQSetting& setting)
{
    return name + ":" + std::to_string(setting.getSettingIndex());
}

inline ZENTSequence<ZENTVQSettingIndex> indexList(std::initializer_list<ZENTVQSettingIndex> indices)
{
    ZENTSequence<ZENTVQSettingIndex> list(std::uint32_t(indices.size()));
    std::uint32_t k = 0;
    for (ZENTVQSettingIndex index : indices) {
        list[k++] = index;
    }
    return list;
}

class TestParticipant : public ZENTGroupParticipant<ZENTVQSetting> {
public:
    using Action = std::function<bool(const ZENTVQSetting&)>;

    TestParticipant(
        Journal& journal, std::string name, std::initializer_list<ZENTVQSettingIndex> indices, bool answer = true)
        : m_journal(journal)
        , m_name(std::move(name))
        , m_indices(indexList(indices))
        , m_answer(answer)
    {
    }
    bool participate(const ZENTVQSetting& setting) override
    {
        m_journal.push_back(entry(m_name, setting));
        return m_action ? m_action(setting) : m_answer;
    }
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

    // Runs for every setting from now on; its answer is the vote.
    void setAction(Action action) { m_action = std::move(action); }
    void setAnswer(bool answer) { m_answer = answer; }

private:
    Journal& m_journal;
    std::string m_name;
    ZENTSequence<ZENTVQSettingIndex> m_indices;
    bool m_answer;
    Action m_action;
};

class TestArbitrator : public ZENTGroupArbitrator<ZENTVQSetting> {
public:
    using Action = std::function<bool(const ZENTVQSetting& suggested, ZENTVQSetting& candidate)>;

    TestArbitrator(
        Journal& journal, std::string name, std::initializer_list<ZENTVQSettingIndex> indices, Action action = nullptr)
        : m_journal(journal)
        , m_name(std::move(name))
        , m_indices(indexList(indices))
        , m_action(std::move(action))
    {
    }
    bool arbitrate(const ZENTVQSetting& suggested, ZENTVQSetting& candidate) override
    {
        m_journal.push_back(entry(m_name, suggested));
        return m_action ? m_action(suggested, candidate) : false;
    }
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

private:
    Journal& m_journal;
    std::string m_name;
    ZENTSequence<ZENTVQSettingIndex> m_indices;
    Action m_action;
};

// A post-mediate recipient that may run an action when told.
class TestRecipient : public ZENTVQStateRecipient {
public:
    using Action = std::function<void(const ZENTVQSetting&)>;

    TestRecipient(Journal& journal, std::string name)
        : m_journal(journal)
        , m_name(std::move(name))
    {
    }
    void accept(const ZENTVQSetting& setting) override
    {
        m_journal.push_back(entry(m_name, setting));
        if (m_action) {
            m_action(setting);
        }
    }
    void setAction(Action action) { m_action = std::move(action); }

private:
    Journal& m_journal;
    std::string m_name;
    Action m_action;
};

class TestGroupRecipient : public ZENTGroupRecipient<ZENTVQSetting> {
public:
    TestGroupRecipient(Journal& journal, std::string name)
        : m_journal(journal)
        , m_name(std::move(name))
    {
    }
    void accept(const ZENTVQSetting& setting) override { m_journal.push_back(entry(m_name, setting)); }

private:
    Journal& m_journal;
    std::string m_name;
};

// The ante recipient: stores each committed setting in a state, when it has
// one, as the state blocks do.
class TestAnteRecipient : public ZENTAntePostMediateGroupRecipient<ZENTVQSetting> {
public:
    TestAnteRecipient(Journal& journal, std::string name, ZENTVQState* state = nullptr)
        : m_journal(journal)
        , m_name(std::move(name))
        , m_state(state)
    {
    }
    void accept(const ZENTVQSetting& setting) override
    {
        m_journal.push_back(entry(m_name, setting));
        if (m_state != nullptr) {
            m_state->setSetting(setting);
        }
    }

private:
    Journal& m_journal;
    std::string m_name;
    ZENTVQState* m_state;
};
