#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

// A growable array of plain values (bytes, UTF-16 units, offsets) with no
// per-element work: it grows by realloc, which for large blocks moves pages
// instead of copying them, and it reports an allocation that fails by
// throwing std::bad_alloc, always before it changes anything, so the reader
// of a playlist too large for memory can stop cleanly and say why.
template <typename T>
class GrowingBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "GrowingBuffer holds plain values only");

public:
    GrowingBuffer() = default;
    ~GrowingBuffer() { std::free(m_data); }
    GrowingBuffer(GrowingBuffer &&other) noexcept
        : m_data(other.m_data), m_size(other.m_size), m_capacity(other.m_capacity)
    {
        other.m_data = nullptr;
        other.m_size = other.m_capacity = 0;
    }
    GrowingBuffer &operator=(GrowingBuffer &&other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        return *this;
    }
    GrowingBuffer(const GrowingBuffer &) = delete;
    GrowingBuffer &operator=(const GrowingBuffer &) = delete;

    qsizetype size() const { return m_size; }
    qsizetype capacity() const { return m_capacity; }
    bool isEmpty() const { return m_size == 0; }
    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T &operator[](qsizetype i) { return m_data[i]; }
    const T &operator[](qsizetype i) const { return m_data[i]; }

    // Makes room for extra more values without a further allocation.
    void reserveExtra(qsizetype extra)
    {
        if (extra > m_capacity - m_size)
            grow(extra);
    }
    // Room for extra more values at the end; the caller fills them and then
    // commits them with addSize().
    T *room(qsizetype extra)
    {
        reserveExtra(extra);
        return m_data + m_size;
    }
    void addSize(qsizetype extra) { m_size += extra; }

    void append(const T &value)
    {
        if (m_size == m_capacity)
            grow(1);
        m_data[m_size++] = value;
    }
    void append(const T *values, qsizetype count)
    {
        std::memcpy(room(count), values, size_t(count) * sizeof(T));
        m_size += count;
    }
    // Never allocates: only for sizes up to the current one.
    void truncate(qsizetype size) { m_size = std::min(size, m_size); }
    // Keeps the memory for the next use.
    void clear() { m_size = 0; }
    // Gives back the room beyond the values held, where the system takes
    // it back; nothing changes when it does not.
    void shrinkToFit()
    {
        if (m_size == m_capacity || m_size == 0)
            return;
        if (T *data = static_cast<T *>(std::realloc(m_data, size_t(m_size) * sizeof(T)))) {
            m_data = data;
            m_capacity = m_size;
        }
    }

private:
    void grow(qsizetype extra)
    {
        constexpr qsizetype kMax = std::numeric_limits<qsizetype>::max() / qsizetype(sizeof(T)) / 2;
        if (extra > kMax - m_size)
            throw std::bad_alloc();
        // At least half as much again, so that appending stays linear.
        const qsizetype wanted = std::max({m_size + extra, m_capacity + m_capacity / 2, qsizetype(16)});
        T *data = static_cast<T *>(std::realloc(m_data, size_t(wanted) * sizeof(T)));
        if (!data)
            throw std::bad_alloc();
        m_data = data;
        m_capacity = wanted;
    }

    T *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};
