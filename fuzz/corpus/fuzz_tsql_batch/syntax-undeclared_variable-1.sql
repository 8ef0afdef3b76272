SELECT @nothing AS X
