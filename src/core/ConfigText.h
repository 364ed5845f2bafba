#pragma once

#include <mutex>
#include <string>

// A text setting of the configuration store. The GUI thread changes texts
// such as the machine name while server threads read them, so every read
// and every assignment copies the text under one lock shared by all texts of
// the store. Reads hand out copies, never references into the guarded text.
class ConfigText {
public:
    ConfigText() = default;
    ConfigText(const std::string& text) : m_text(text) {}
    ConfigText(const char* text) : m_text(text ? text : "") {}
    ConfigText(const ConfigText& other) : m_text(other.get()) {}

    ConfigText& operator=(const ConfigText& other)
    {
        if (this != &other)
            set(other.get());
        return *this;
    }
    ConfigText& operator=(const std::string& text)
    {
        set(text);
        return *this;
    }
    ConfigText& operator=(const char* text)
    {
        set(text ? std::string(text) : std::string());
        return *this;
    }

    std::string get() const
    {
        std::lock_guard<std::mutex> g(lock());
        return m_text;
    }
    void set(std::string text)
    {
        std::lock_guard<std::mutex> g(lock());
        m_text.swap(text);
    }
    operator std::string() const { return get(); }

    bool empty() const
    {
        std::lock_guard<std::mutex> g(lock());
        return m_text.empty();
    }
    void clear() { set(std::string()); }

    bool operator==(const std::string& text) const { return get() == text; }
    bool operator!=(const std::string& text) const { return !(*this == text); }
    bool operator==(const char* text) const { return get() == (text ? text : ""); }
    bool operator!=(const char* text) const { return !(*this == text); }

    // The lock shared by every configuration text.
    static std::mutex& lock()
    {
        static std::mutex m;
        return m;
    }

private:
    std::string m_text;
};
