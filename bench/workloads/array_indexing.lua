local function sort(items)
  for i = 1, #items do
    local item = items[i]
    local j = i
    while j > 1 do
      if items[j - 1] <= item then break end
      items[j] = items[j - 1]
      j = j - 1
    end
    items[j] = item
  end
end

local numbers = {}
for i = 0, 7999 do numbers[i + 1] = i * 7919 % 10007 end
sort(numbers)
print(numbers[1] .. " " .. numbers[4001] .. " " .. numbers[8000])
