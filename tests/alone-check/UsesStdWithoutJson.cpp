// expect: fail. Never includes the JSON library, and uses std::deque without <deque>.
#include <vector>

inline std::deque<std::vector<int>> withoutJsonQueue;
