// expect: pass. Includes nothing, and uses the values and std::map: every
// library source begins with the prefix header, which brings both (the JSON
// library includes <map>), compiled alone as in a batch.
inline std::map<int, platform::Value> prefixValues{{1, platform::dictionary()}};
