#include "runner/process/processtable.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The fields of /proc/<pid>/stat after the name, counted from the state (0).
constexpr int ParentField = 1;
constexpr int GroupField = 2;
constexpr int SessionField = 3;
constexpr int StartField = 19;

// Past any process id the kernel gives out.
constexpr long long MaxPid = (1LL << 31) - 1;

// The most processes one family (roots and descendants) is followed through.
constexpr int MaxFamily = 4096;

// The layout the kernel gives each entry that getdents64 returns.
struct DirectoryEntry
{
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// The number of a text of digits, or -1 when it holds anything else.
long long digitsValue(const char *text, size_t length)
{
    if (length == 0)
        return -1;
    long long value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Appends the decimal digits of value at path[at], returns the new end.
int appendNumber(char *path, int at, unsigned long value)
{
    std::array<char, 20> digits{};
    int count = 0;
    do {
        digits[static_cast<size_t>(count++)] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0)
        path[at++] = digits[static_cast<size_t>(--count)];
    return at;
}

int appendText(char *path, int at, const char *text)
{
    while (*text)
        path[at++] = *text++;
    path[at] = '\0';
    return at;
}

// Hands every number of a directory's entries to take.
template <typename Take> bool eachNumberedEntry(const char *path, Take take)
{
    const int directory = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return false;
    alignas(DirectoryEntry) std::array<char, 8192> buffer{};
    for (;;) {
        const long size = ::syscall(SYS_getdents64, directory, buffer.data(), buffer.size());
        if (size <= 0)
            break;
        for (long at = 0; at < size;) {
            const auto *item = reinterpret_cast<const DirectoryEntry *>(buffer.data() + at);
            at += item->length;
            size_t length = 0;
            while (item->name[length] != '\0')
                ++length;
            const long long number = digitsValue(item->name, length);
            if (number > 0)
                take(number);
        }
    }
    ::close(directory);
    return true;
}

bool parseStat(const char *text, ssize_t size, processtable::Entry *entry)
{
    // The name stands in parentheses and may hold any character, ")" too: the fields start
    // after the last one.
    ssize_t at = size - 1;
    while (at >= 0 && text[at] != ')')
        --at;
    if (at < 0)
        return false;
    at += 2;
    int field = 0;
    while (at < size && field <= StartField) {
        ssize_t end = at;
        while (end < size && text[end] != ' ' && text[end] != '\n')
            ++end;
        const long long value = digitsValue(text + at, static_cast<size_t>(end - at));
        if (field == 0)
            entry->zombie = text[at] == 'Z' || text[at] == 'X';
        else if (field == ParentField)
            entry->parent = static_cast<pid_t>(value);
        else if (field == GroupField)
            entry->group = static_cast<pid_t>(value);
        else if (field == SessionField)
            entry->session = static_cast<pid_t>(value);
        else if (field == StartField)
            entry->start = static_cast<unsigned long long>(value);
        ++field;
        at = end + 1;
    }
    return field > StartField;
}

} // namespace

namespace processtable {

bool read(pid_t pid, Entry *entry)
{
    std::array<char, 32> path{};
    appendText(
        path.data(),
        appendNumber(path.data(), appendText(path.data(), 0, "/proc/"), static_cast<unsigned long>(pid)),
        "/stat");
    const int file = ::open(path.data(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    std::array<char, 1024> text{};
    const ssize_t size = ::read(file, text.data(), text.size());
    ::close(file);
    *entry = Entry{};
    entry->pid = pid;
    return size > 0 && parseStat(text.data(), size, entry);
}

int visitAll(Visitor visit, void *context)
{
    int count = 0;
    eachNumberedEntry("/proc", [&](long long pid) {
        Entry entry;
        if (read(static_cast<pid_t>(pid), &entry)) {
            ++count;
            visit(entry, context);
        }
    });
    return count;
}

int children(pid_t pid, pid_t *into, int capacity)
{
    std::array<char, 64> path{};
    const int task = appendText(
        path.data(),
        appendNumber(path.data(), appendText(path.data(), 0, "/proc/"), static_cast<unsigned long>(pid)),
        "/task");
    int count = 0;
    bool listed = false;
    // Each thread lists the children it started, and those the kernel gave it as orphans.
    const bool read = eachNumberedEntry(path.data(), [&](long long thread) {
        std::array<char, 64> file = path;
        appendText(
            file.data(),
            appendNumber(file.data(), appendText(file.data(), task, "/"), static_cast<unsigned long>(thread)),
            "/children");
        const int list = ::open(file.data(), O_RDONLY | O_CLOEXEC);
        if (list < 0)
            return;
        listed = true;
        // A long list takes several reads; a list cut at the first would leave children out.
        long long number = -1;
        std::array<char, 4096> text{};
        for (;;) {
            const ssize_t size = ::read(list, text.data(), text.size());
            if (size < 0 && errno == EINTR)
                continue;
            if (size <= 0)
                break;
            for (ssize_t at = 0; at < size; ++at) {
                const char c = text[static_cast<size_t>(at)];
                if (c >= '0' && c <= '9') {
                    number = std::min<long long>((number < 0 ? 0 : number) * 10 + (c - '0'), MaxPid);
                    continue;
                }
                if (number > 0 && count < capacity)
                    into[count++] = static_cast<pid_t>(number);
                number = -1;
            }
        }
        if (number > 0 && count < capacity)
            into[count++] = static_cast<pid_t>(number);
        ::close(list);
    });
    return read && listed ? count : -1;
}

int readAll(Entry *table, int capacity)
{
    struct Filling
    {
        Entry *table;
        int capacity;
        int count;
    } filling{table, capacity, 0};
    visitAll(
        [](const Entry &entry, void *context) {
            auto *into = static_cast<Filling *>(context);
            if (into->count < into->capacity)
                into->table[into->count++] = entry;
        },
        &filling);
    return filling.count;
}

int markDescendants(const Entry *table, int count, const pid_t *roots, int rootCount, bool *marked)
{
    // The family is small next to the system's process count: each entry's parent is looked
    // for among the roots and the members found so far, never among all the entries.
    std::array<pid_t, MaxFamily> family{};
    int members = 0;
    for (int r = 0; r < rootCount && members < MaxFamily; ++r)
        family[static_cast<size_t>(members++)] = roots[r];
    for (int i = 0; i < count; ++i)
        marked[i] = false;
    int total = 0;
    // Each pass marks at least one more generation; a pass that marks nothing ends the walk.
    for (bool grew = true; grew;) {
        grew = false;
        for (int i = 0; i < count; ++i) {
            if (marked[i] || table[i].parent <= 0)
                continue;
            bool inFamily = false;
            for (int m = 0; m < members && !inFamily; ++m)
                inFamily = family[static_cast<size_t>(m)] == table[i].parent;
            if (!inFamily)
                continue;
            marked[i] = true;
            grew = true;
            ++total;
            if (members < MaxFamily)
                family[static_cast<size_t>(members++)] = table[i].pid;
        }
    }
    return total;
}

} // namespace processtable
