#include "lumecast/UndoSteps.h"

#include <algorithm>

namespace lumecast {

void UndoSteps::Push() {
    m_depth = std::min(m_depth + 1, kSteps);
    ++m_editCount;
    m_steps[2] = m_steps[1];
    m_steps[1] = m_steps[0];
    m_steps[0] = m_current;
}

bool UndoSteps::Pop() {
    if (m_depth < 1 || m_editCount < 1) return false;
    --m_depth;
    --m_editCount;
    // The oldest step keeps its state: only three steps ever come back.
    m_current = m_steps[0];
    m_steps[0] = m_steps[1];
    m_steps[1] = m_steps[2];
    return true;
}

void UndoSteps::ResetHistory() {
    m_depth = 0;
    m_editCount = 0;
}

}  // namespace lumecast
