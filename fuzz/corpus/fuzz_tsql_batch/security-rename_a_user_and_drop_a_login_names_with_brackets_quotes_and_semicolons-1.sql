ALTER USER [o']]b;r] WITH NAME = [n GO]]']
DROP LOGIN [a]];b]
DROP LOGIN "q"
