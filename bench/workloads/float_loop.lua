local function area(strips)
  local width = 1.0 / strips
  local sum = 0.0
  local x = width / 2.0
  while x < 1.0 do
    sum = sum + 4.0 / (1.0 + x * x)
    x = x + width
  end
  return sum * width
end

print(math.floor(area(16000000) * 1000000000.0))
