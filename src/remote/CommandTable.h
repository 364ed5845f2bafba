#pragma once

#include <functional>
#include <map>

#include <QString>

// The M commands one endpoint answers: a number and its handler. The parts
// of a session register their own commands (the codec its, the direct
// image mode its); a number registered again keeps the last handler.
class CommandTable {
public:
    using Handler = std::function<void(const QString& args)>;

    void add(int number, Handler handler) { m_handlers[number] = std::move(handler); }
    // Runs the handler of number with args: false when there is none.
    bool run(int number, const QString& args) const
    {
        const auto it = m_handlers.find(number);
        if (it == m_handlers.end())
            return false;
        it->second(args);
        return true;
    }
    bool has(int number) const { return m_handlers.count(number) != 0; }

private:
    std::map<int, Handler> m_handlers;
};
