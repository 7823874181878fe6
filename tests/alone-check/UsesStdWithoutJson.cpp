// expect: fail. Never includes the JSON library, and uses std::map without <map>.
#include <vector>

inline std::map<int, std::vector<int>> withoutJsonCounts;
