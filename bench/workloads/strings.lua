local function count_word(text, wanted)
  local found = 0
  local word = ""
  for i = 1, #text do
    local c = text:sub(i, i)
    if c == " " then
      if word == wanted then found = found + 1 end
      word = ""
    else
      word = word .. c
    end
  end
  return found
end

print(count_word(("the quick brown fox jumps over the lazy dog "):rep(350000), "the"))
