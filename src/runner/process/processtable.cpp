#include "runner/process/processtable.h"

#include <array>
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

// Writes "/proc/<pid>/stat" into path, which holds at least 32 characters.
void statPath(pid_t pid, char *path)
{
    std::array<char, 16> digits{};
    int count = 0;
    for (auto value = static_cast<unsigned long>(pid); value > 0 || count == 0; value /= 10)
        digits[static_cast<size_t>(count++)] = static_cast<char>('0' + value % 10);
    int at = 0;
    for (const char c : "/proc/")
        if (c)
            path[at++] = c;
    while (count > 0)
        path[at++] = digits[static_cast<size_t>(--count)];
    for (const char c : "/stat")
        path[at++] = c;
}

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
    statPath(pid, path.data());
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
    const int directory = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return 0;
    int count = 0;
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
            const long long pid = digitsValue(item->name, length);
            Entry entry;
            if (pid > 0 && read(static_cast<pid_t>(pid), &entry)) {
                ++count;
                visit(entry, context);
            }
        }
    }
    ::close(directory);
    return count;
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
