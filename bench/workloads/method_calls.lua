local Account = {}
Account.__index = Account

function Account:deposit(amount) self.balance = self.balance + amount end

local Savings = setmetatable({}, Account)
Savings.__index = Savings

function Savings:save(amount)
  self:deposit(amount % 7)
  return self.balance
end

local function run(times)
  local account = setmetatable({balance = 0}, Savings)
  local last = 0
  for i = 0, times - 1 do last = account:save(i) end
  return last
end

print(run(10000000))
