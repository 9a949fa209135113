local function count_words(total)
  local counts = {}
  local state = 1
  for _ = 1, total do
    state = state * 48271 % 2147483647
    local word = "w" .. state % 100000
    counts[word] = (counts[word] or 0) + 1
  end
  return counts
end

local counts, size = count_words(2000000), 0
for _ in pairs(counts) do size = size + 1 end
print(size .. " " .. counts["w7"])
