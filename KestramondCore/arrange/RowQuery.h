#pragma once

// A question about a row that a caller lends to a pure rule: a borrowed reference to the
// caller's closure, called while the rule runs and never kept. It builds nothing, so a rule
// asked on every hover frame allocates nothing for its questions.

#include <concepts>
#include <memory>
#include <type_traits>

namespace kestramond {

template <class Answer>
class RowQuery {
public:
    template <class F>
        requires(!std::same_as<std::remove_cvref_t<F>, RowQuery> &&
                 std::is_invocable_r_v<Answer, const F&, int>)
    RowQuery(const F& f)  // NOLINT: implicit, so a lambda passes as it is
        : object_(std::addressof(f)),
          call_([](const void* object, int row) -> Answer {
              return (*static_cast<const F*>(object))(row);
          }) {}

    Answer operator()(int row) const { return call_(object_, row); }

private:
    const void* object_;
    Answer (*call_)(const void*, int);
};

}  // namespace kestramond
