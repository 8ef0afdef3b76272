SELECT N'a' - N'b' AS X
