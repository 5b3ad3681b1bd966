#pragma once

#include <QString>

namespace orvel {

// What a project-routing suggestion does with the project it picked. Routing decisions store the value's
// name as text, so never rename a value.
enum class ProjectRoutingDisposition { applySilently, applyWithUndo, leaveUnassigned };

// The stored name of a value ("applyWithUndo").
inline QString projectRoutingDispositionName(ProjectRoutingDisposition disposition) {
    switch (disposition) {
    case ProjectRoutingDisposition::applySilently:
        return QStringLiteral("applySilently");
    case ProjectRoutingDisposition::applyWithUndo:
        return QStringLiteral("applyWithUndo");
    case ProjectRoutingDisposition::leaveUnassigned:
        return QStringLiteral("leaveUnassigned");
    }
    return {};
}

} // namespace orvel
