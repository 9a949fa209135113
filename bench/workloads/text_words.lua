local function count_words(text)
  local counts = {}
  local word = ""
  for i = 1, #text do
    local c = string.lower(string.sub(text, i, i))
    if c >= "a" and c <= "z" then
      word = word .. c
    elseif word ~= "" then
      counts[word] = (counts[word] or 0) + 1
      word = ""
    end
  end
  return counts
end

local counts, size = count_words(string.rep("The Quick brown Fox jumps over the lazy Dog. A small language turns Scripts into Programs, and every Program prints what it is told; the Runtime keeps its words, its numbers and its lists. Where a Word is met again, its count grows by one! Orvik reads the text letter by Letter, lowers each, and joins them into words, while Python and Lua do the same work beside it. Commas, stops and other marks end a word: so do blanks. Some words are Long, such as understanding or internationalisation, and some are short, like a or I. ", 1900)), 0
for _ in pairs(counts) do size = size + 1 end
print(size .. " " .. counts["the"] .. " " .. counts["word"])
