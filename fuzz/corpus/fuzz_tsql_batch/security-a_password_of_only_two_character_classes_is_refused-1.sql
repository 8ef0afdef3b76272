CREATE LOGIN [simple] WITH PASSWORD = N'abcdefgh12'
