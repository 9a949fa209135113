class Account:
    def __init__(self):
        self.balance = 0

    def deposit(self, amount):
        self.balance += amount


class Savings(Account):
    def save(self, amount):
        self.deposit(amount % 7)
        return self.balance


def run(times):
    account = Savings()
    last = 0
    for i in range(times):
        last = account.save(i)
    return last


print(run(10000000))
