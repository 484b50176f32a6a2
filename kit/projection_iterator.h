#pragma once
// An iterator that shows one projection of each element of another iterator,
// such as the keys or the values of a map (with kit::GetKey, kit::GetValue).
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

namespace kit {

template <typename Iterator, typename Projection>
class ProjectionIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using reference = decltype(std::declval<Projection>()(*std::declval<Iterator>()));
    using value_type = std::remove_cvref_t<reference>;
    using difference_type = std::ptrdiff_t;
    using pointer = std::add_pointer_t<std::remove_reference_t<reference>>;

    ProjectionIterator() = default;
    explicit ProjectionIterator(Iterator it) : it_(it) {}

    reference operator*() const { return Projection{}(*it_); }
    pointer operator->() const { return std::addressof(**this); }
    ProjectionIterator& operator++() {
        ++it_;
        return *this;
    }
    ProjectionIterator operator++(int) {
        ProjectionIterator before = *this;
        ++it_;
        return before;
    }
    bool operator==(const ProjectionIterator& other) const { return it_ == other.it_; }

    Iterator base() const { return it_; }

private:
    Iterator it_{};
};

}  // namespace kit
