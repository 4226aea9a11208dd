#pragma once

#include <QProcessEnvironment>

// A desktop session that the whole-program tests start programs in.
class Desktop {
public:
    virtual ~Desktop() = default;
    // The environment of every program started in the session.
    virtual QProcessEnvironment environment() const = 0;
};
